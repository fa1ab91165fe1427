// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pairing/ControlPoints.h"
#include "pairing/DeformationFiles.h"
#include "xgeo/core/XFrame.h"

// PROJ reads a triangulation file of at most this size (10 MiB): beyond, it
// refuses the file as "too large".
inline constexpr std::size_t kProjTinShiftBytes = std::size_t{10} * 1024 * 1024;

// One square of the before plane and the triangulation file that covers it:
// the points within the square widened by a tenth of its side on every side,
// so that the triangles around its edge are whole.
struct TinShiftTile {
  XFrame area;       // the square proper: a point is moved by the tile whose area holds it
  std::string text;  // the file, as WriteTinShift writes it
  std::size_t points = 0;
  std::size_t triangles = 0;
};

// The deformation cut into squares, quartered until every file is at most
// max_bytes long (a square of fewer than a few dozen points is not cut
// again). One tile when the whole file fits. The squares are triangulated on
// up to threads threads; the tiles are the same whatever the count.
std::vector<TinShiftTile> TinShiftTiles(const std::vector<ControlPoint>& points,
                                        const DeformationHeader& header, std::size_t max_bytes,
                                        std::size_t threads = 1);

// The index of the tiles as GeoJSON: one square per tile, with its file name
// (name_of(k) for tile k from 1) and point count.
std::string TinShiftTileIndex(const std::vector<TinShiftTile>& tiles,
                              const DeformationHeader& header,
                              const std::vector<std::string>& file_names);
