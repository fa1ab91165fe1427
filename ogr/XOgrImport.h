// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ogr/XOgrMap.h"

class XGeoBase;
class XGeoClass;

// Reads a layer through OGR into the base, as XGeoBase::OpenShapefile does
// a file: one class named after the layer, in a layer of the base named
// after the data source's folder, holding the features with the layer's
// schema. Null when the layer cannot be read; status and error say why.
XGeoClass* OgrOpenInto(XGeoBase& base, const XOgrOpenRequest& request, XOgrOpenStatus& status,
                       std::string& error);

// The OGR map the class's features were read into; null when they come
// from another reader.
const XOgrMap* OgrMapOf(const XGeoBase& base);
