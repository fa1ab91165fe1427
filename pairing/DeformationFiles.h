// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pairing/ControlPoints.h"

// The deformation found by the pairing in the forms other tools apply:
// a PROJ triangulation (tinshift) and control points for a georeferencer or
// GDAL's -gcp options. All three carry the same points, in the same order.

// What the files say of themselves and of the system their coordinates are in.
struct DeformationHeader {
  std::string name;     // the run's result name
  std::string version;  // the pairing's
  int32_t epsg = 0;     // the working system's EPSG code, 0 without one
  int decimals = 3;     // of every coordinate written
};

// The PROJ triangulation file (format 1.1, read by PROJ 9.1 and later):
// before positions as source, after positions as target, the triangles of
// ControlPoints, and the nearest side for points outside every triangle, so
// that a layer reaching past the outermost corners still moves with them.
void WriteTinShift(std::ostream& out, const DeformationHeader& header,
                   const std::vector<ControlPoint>& points,
                   const std::vector<ControlTriangle>& triangles);

// QGIS Georeferencer points: mapX, mapY (after), sourceX, sourceY (before),
// every point enabled, with the system on the first line.
void WriteGeoreferencerPoints(std::ostream& out, const DeformationHeader& header,
                              const std::vector<ControlPoint>& points);

// GDAL's option file: one "-gcp before_x before_y after_x after_y" line per
// point, for ogr2ogr or gdal_translate --optfile.
void WriteGdalControlPoints(std::ostream& out, const DeformationHeader& header,
                            const std::vector<ControlPoint>& points);
