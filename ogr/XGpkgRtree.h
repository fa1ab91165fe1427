// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class GDALDataset;

// A GeoPackage's spatial index, packed in one pass instead of one insert at
// a time. SQLite's R-tree costs about 10 microseconds an insert (4 s for the
// 400,000 vectors of a 100,000-parcel pairing, more than writing the
// features); a tree packed by sort-tile-recursive from the boxes the writer
// already has is written as its node, rowid and parent rows, which SQLite's
// R-tree module reads as if it had built them (rtreecheck() agrees).

// One feature's box as the R-tree stores it: single-precision bounds, the
// lower ones rounded down and the upper ones up, as SQLite rounds the
// doubles it is given (so that the index holds the values GDAL's own
// index would).
struct XRtreeBox {
  int64_t id = 0;
  float min_x = 0;
  float max_x = 0;
  float min_y = 0;
  float max_y = 0;
};
XRtreeBox RtreeBoxOf(int64_t id, double min_x, double max_x, double min_y, double max_y);

// The rows of a packed R-tree: node 1 is the root, holding the tree's depth
// (0 when it is itself a leaf); every node is a blob of node_size bytes.
struct XRtreeRows {
  std::vector<std::pair<int64_t, std::string>> nodes;  // nodeno, data
  std::vector<std::pair<int64_t, int64_t>> rowids;     // feature id, its leaf
  std::vector<std::pair<int64_t, int64_t>> parents;    // nodeno, its parent
};
// node_size: the size of the blob of the R-tree's empty root (SQLite chooses
// it when the table is made; 4 bytes of header, then 24 bytes a cell).
XRtreeRows PackRtree(std::vector<XRtreeBox> boxes, std::size_t node_size);

// Prepares the spatial index of a GeoPackage layer that is still empty:
// GDAL creates the R-tree table, its triggers and the extension row; the
// trigger that indexes each insert is then set aside (its text kept in
// saved_trigger) until FillGpkgRtree puts it back. False with GDAL's words
// on error (French) when that fails.
[[nodiscard]] bool PrepareGpkgRtree(GDALDataset& dataset, const std::string& table,
                                    const std::string& geometry_column, std::string& saved_trigger,
                                    std::string& error);
// Writes the packed tree of boxes into the R-tree PrepareGpkgRtree made,
// in one transaction, and restores the insert trigger.
[[nodiscard]] bool FillGpkgRtree(GDALDataset& dataset, const std::string& table,
                                 const std::string& geometry_column,
                                 const std::vector<XRtreeBox>& boxes,
                                 const std::string& saved_trigger, std::string& error);
