// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

#include "mover/MovePoint.h"
#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"

class RunReport;

// What a mover run did, printed on the console after its final line: a run
// whose sheets miss the data, or whose layers do not overlay, shows at a
// glance.
struct MoverSummary {
  std::size_t read = 0;
  std::size_t written = 0;
  // One per vertex moved, metres. In blocks, never copied whole: a run of
  // millions of vertices grows it without moving what it holds, and the
  // median is selected in place (their order is then lost).
  std::deque<double> displacements;
  double largest = 0.0;
  uint32_t largest_feature = 0;  // index of the feature with the largest
  // Vertices inside the frame of the parcel pairs, and those of them left
  // in place outside every sheet.
  XFrame parcel_frame;
  std::size_t inside_parcel_frame = 0;
  std::size_t outside_sheets_in_frame = 0;
  // Vertices by the rule that placed them, indexed by VertexMove.
  std::array<std::size_t, kVertexMoveKinds> by_move{};

  void AddVertex(uint32_t feature, const XPt2D& from, const XPt2D& to, VertexMove how);
};

// The summary lines ("Bilan :" and its items), "\n"-terminated. Both
// select the median among the displacements in place.
void WriteMoverSummary(MoverSummary& summary, std::ostream& out);

// The same figures in the summary file.
void ReportMoverSummary(MoverSummary& summary, RunReport& report);
