// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "ogr/XOgrField.h"

class XGeoBase;
class XGeoClass;

// The fields of an input with the kinds its format declares, one per
// attribute of the class's schema and in its order: a dBASE table's field
// types (N of no decimals is an integer, D a date, L a boolean), a MIF
// header's column types, an OGR layer's field definitions. Other sources
// give their schema's types.
std::vector<XOgrField> LayerFields(const XGeoBase& base, const XGeoClass& cls);

// True when a value of a number field is missing: empty, blanks, or the
// asterisks dBASE writers fill a null number with.
bool IsMissingNumber(const std::string& value);
