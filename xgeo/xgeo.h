// SPDX-License-Identifier: MIT
#pragma once

// Umbrella header: the whole public API of the xgeo library.

// core
#include "xgeo/core/XAffinity2D.h"
#include "xgeo/core/XError.h"
#include "xgeo/core/XFrame.h"
#include "xgeo/core/XMath.h"
#include "xgeo/core/XPolygone2D.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"
#include "xgeo/core/XTextEncoding.h"
#include "xgeo/core/XVersion.h"
#include "xgeo/core/XWait.h"

// model
#include "xgeo/model/XGeoArrays.h"
#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoDescription.h"
#include "xgeo/model/XGeoElevated.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoMap.h"
#include "xgeo/model/XGeoObject.h"
#include "xgeo/model/XGeoPoint.h"
#include "xgeo/model/XGeoPolygonal.h"
#include "xgeo/model/XGeoRepres.h"
#include "xgeo/model/XGeoSchema.h"
#include "xgeo/model/XGeoText.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/model/XGeoWalk.h"

// formats
#include "xgeo/formats/XDBaseFile.h"
#include "xgeo/formats/XMifMid.h"
#include "xgeo/formats/XMifMidVector.h"
#include "xgeo/formats/XShapefile.h"
#include "xgeo/formats/XShapefileVector.h"

// projections
#include "xgeo/projections/XDomGeod.h"
#include "xgeo/projections/XGaussLaborde.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XGeodConverter.h"
#include "xgeo/projections/XGeodDispatcher.h"
#include "xgeo/projections/XGeodesy.h"
#include "xgeo/projections/XLaea.h"
#include "xgeo/projections/XLambert.h"
#include "xgeo/projections/XLambertCone.h"
#include "xgeo/projections/XNCGeod.h"
#include "xgeo/projections/XProjectionCatalog.h"
#include "xgeo/projections/XTransverseMercator.h"
#include "xgeo/projections/XWebMercator.h"

// xml
#include "xgeo/xml/XNodeXML.h"
#include "xgeo/xml/XParserXML.h"
#include "xgeo/xml/XmlLoader.h"
#include "xgeo/xml/XmlText.h"
