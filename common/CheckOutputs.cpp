// SPDX-License-Identifier: MIT
#include "common/CheckOutputs.h"

#include "xgeo/core/XPath.h"

// Creates and ends the GeoJSON check layer and the SVG picture of a run as a pair, layer first; a
// failed layer stops the step before the picture is touched.
bool CheckOutputs::Open(const std::string& base, int32_t projection, const std::string& charset,
                        const XFrame& extent, OutputCapacity* capacity) {
  if (!layer_.Open(CheckLayer::PathFor(base), projection, charset, capacity)) return false;
  if (!picture_.Open(SvgPicture::PathFor(base), capacity)) return false;
  picture_.Begin(extent, "Deformation de " + PathFileName(base));
  return true;
}

bool CheckOutputs::FinishWith(const std::vector<std::string>& legend) {
  return layer_.Finish() && picture_.Finish(legend);
}
