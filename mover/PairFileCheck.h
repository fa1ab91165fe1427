// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

class XGeoVector;

// The parcel and sheet files give the mover its before/after pairs: the
// before polygon of each parcel or sheet followed by its after polygon,
// vertex for vertex. Another file in their place (plain sheets or parcels,
// the pairing's vectors) moves almost nothing, or by the sheets alone,
// silently: it is refused.

// False, saying on err what the file must hold, when the parcel list (as
// PolygonPairList gives it, from a file of `features` features) holds no
// pair at all, or when most of its pairs join polygons of different vertex
// counts, which the mover leaves out.
[[nodiscard]] bool CheckParcelPairs(const std::vector<XGeoVector*>& parcels, std::size_t features,
                                    const std::string& path, std::ostream& err);

// False, saying on err what the file must hold, when most pairs of the
// parcel list (as PolygonPairList gives it) join polygons whose frames do
// not even overlap: a layer given in place of the pair file, its
// neighbouring features taken two by two (a re-survey moves a parcel by
// far less than its size; 13 of 4,241 pairs of a real commune are apart).
[[nodiscard]] bool CheckParcelPairsOverlap(const std::vector<XGeoVector*>& parcels,
                                           const std::string& path, std::ostream& err);

// False, saying so on err, when the parcel pairs are for the most part
// larger than the sheet pairs (median frame areas): the two files given
// the other way round, which moves the layer by the sheets alone.
[[nodiscard]] bool CheckParcelsSmallerThanSheets(const std::vector<XGeoVector*>& parcels,
                                                 const std::vector<XGeoVector*>& sheets,
                                                 const std::string& parcel_path,
                                                 const std::string& sheet_path, std::ostream& err);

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

// False, saying so on err, when the layer has vertices and every one of them
// lies outside the sheets: nothing was moved (a layer of another place, or
// in another system than it declares).
[[nodiscard]] bool CheckSomeVertexInSheets(std::size_t vertices, std::size_t outside_sheets,
                                           const std::string& layer_path,
                                           const std::string& sheet_path, std::ostream& err);
