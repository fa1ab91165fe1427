// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mover/MovePoint.h"
#include "mover/MoverCheckLayer.h"
#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"

class XGeoVector;

// One feature on its way through the mover: read (on the thread that reads
// the files), moved (on any thread), then finished and written in input
// order (on the reading thread again). The moving thread reads only the
// points and the frame, finds the parcels around them in the pair store,
// and writes only what follows them.
struct MoveTask {
  // Ready for another feature: empty, with the room of its lists kept, so
  // that tasks are reused rather than made and freed on different threads
  // for each feature (unless a huge feature made the room large).
  void Reset();

  uint32_t index = 0;             // rank of the feature in its file
  XGeoVector* feature = nullptr;  // not owned; loaded when loaded is set
  bool loaded = false;            // false: the feature's geometry cannot be read
  bool geometryless = false;      // a record without geometry (STATE_NO_GEOMETRY)

  std::vector<XPt2D> points;  // the feature's vertices
  XFrame frame;               // the feature's frame, where its parcels are sought

  // Set by the moving thread. False when a selected parcel pair cannot be
  // read; failed_pair is then its number, and nothing is moved.
  bool parcels_loaded = true;
  std::size_t failed_pair = 0;
  std::vector<MovedVertex> moved;  // one per point, once moved
  // Points that lie on a vertex of an after parcel of the selection (checks
  // on): a layer already moved sits on them.
  std::size_t on_after_corners = 0;

  // The outputs' text of the feature, made by the moving thread when every
  // moved vertex is finite (the feature is then written as moved), so that
  // the writing thread only puts it in order: the MIF object with its style
  // lines, and what the check layer writes of it. Not made: the writing
  // thread makes them.
  bool object_made = false;
  std::string mif_object;
  bool check_made = false;
  MoverCheckLayer::Made check;
  // What the log says of the feature moved (WriteFeatureMoved).
  bool log_made = false;
  std::string log_text;
};
