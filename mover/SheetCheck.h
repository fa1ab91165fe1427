#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

class XGeoVector;

// The sheet file gives the mover its before/after sheet pairs: the before
// polygon of each sheet followed by its after polygon, vertex for vertex. A
// file of plain sheets moves almost nothing, silently: it is refused.

// False, saying on err what the file must hold, when the list (as
// PolygonPairList gives it) is not made of pairs: an odd count, a pair whose
// polygons differ in vertex count, or an after frame clear of its before
// frame.
[[nodiscard]] bool CheckSheetPairs(const std::vector<XGeoVector*>& sheets, const std::string& path,
                                   std::ostream& err);

// The warning at the end of a run when more than half of the vertices
// inside the frame of the parcel pairs fell outside every sheet (nothing
// when there were none).
void WarnOutsideSheets(std::size_t inside_parcel_frame, std::size_t outside_sheets,
                       const std::string& path, std::ostream& err);
