// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/CheckLayer.h"
#include "common/SvgPicture.h"
#include "xgeo/core/XFrame.h"

// The check layer and the picture of a run, "<base>_controle.geojson" and
// "<base>_deformation.svg", created, ended and committed together. Each
// program derives the part that knows what to write in them.
class CheckOutputs {
 public:
  // Creates both files and begins the picture over extent. False when one
  // cannot be created (FailedPath names it).
  [[nodiscard]] bool Open(const std::string& base, int32_t projection, const std::string& charset,
                          const XFrame& extent, OutputCapacity* capacity);
  // Ends both files, the picture with the legend lines; false when a write
  // failed (FailedPath names it).
  [[nodiscard]] bool FinishWith(const std::vector<std::string>& legend);

  bool Good() const { return layer_.Good() && picture_.Good(); }
  void AddFilesTo(std::vector<OutputFile*>& files) {
    layer_.AddFileTo(files);
    picture_.AddFileTo(files);
  }
  // The first file that could not be created or written.
  const std::string& FailedPath() const {
    return layer_.IsOpen() && layer_.Good() ? picture_.FinalPath() : layer_.FinalPath();
  }

 protected:
  CheckLayer layer_;
  SvgPicture picture_;
};
