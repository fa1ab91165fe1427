#pragma once

// Umbrella header: the whole public API of the xgeo library.

// core
#include "xgeo/core/XAffinity2D.h"
#include "xgeo/core/XError.h"
#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPolygone2D.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"
#include "xgeo/core/XWait.h"

// model

// formats

// projections
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

// xml
