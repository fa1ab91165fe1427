// SPDX-License-Identifier: MIT
#include "mover/MoveTask.h"

void MoveTask::Reset() {
  // Lists of more points than this are let go rather than kept for the
  // next feature, which is most likely small.
  constexpr std::size_t kKeptPoints = std::size_t{1} << 14;
  if (points.capacity() > kKeptPoints) {
    points = std::vector<XPt2D>();
    moved = std::vector<MovedVertex>();
    mif_object = std::string();
    check.path = std::string();
    log_text = std::string();
  }
  index = 0;
  feature = nullptr;
  loaded = false;
  geometryless = false;
  points.clear();
  frame = XFrame();
  parcels_loaded = true;
  failed_pair = 0;
  moved.clear();
  on_after_corners = 0;
  object_made = false;
  mif_object.clear();
  check_made = false;
  check.path.clear();
  check.feature.Clear();
  log_made = false;
  log_text.clear();
}
