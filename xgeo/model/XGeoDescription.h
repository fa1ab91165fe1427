// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>

class XGeoVector;

// The shorter HTML page of a generic shapefile record: theme and class, and
// when the record loads its extent, the name of its shapefile shape type, its
// elevation range, its vertices; then its attributes.
bool WriteShapeRecordHtml(XGeoVector* record, int shape_type, std::ostream* out);
