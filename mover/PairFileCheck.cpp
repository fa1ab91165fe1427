// SPDX-License-Identifier: MIT
#include "mover/PairFileCheck.h"

#include <algorithm>
#include <cstddef>

#include "mover/ParcelSelection.h"
#include "xgeo/core/XText.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Judges, from vertex counts and frames alone, whether the polygon lists really hold before/after
// pairs, reading positions 2k and 2k + 1 as pair k. The checks share no state: each returns true
// to let the run go on, or writes one message on err and returns false, while WarnOutsideSheets
// only warns. Parcels are judged by majority, so a minority of odd pairs passes; sheets are
// refused at the first bad pair. CheckSomeVertexInSheets and WarnOutsideSheets work instead on
// vertex counts that the caller has gathered.
void RefuseSheets(const std::string& path, const std::string& reason, std::ostream& err) {
  err << "Le fichier de feuilles " << path
      << " ne contient pas des paires de feuilles avant/apres (" << reason
      << "). Il doit contenir, pour chaque feuille, le polygone avant puis le polygone apres, avec "
         "le meme nombre de sommets : le fichier _poly.mif ecrit par TarvoPairing sur les feuilles "
         "avant et apres liees par leur numero.\n";
}

void RefuseParcels(const std::string& path, const std::string& reason, std::ostream& err) {
  err << "Le fichier de parcelles " << path
      << " ne contient pas des paires de parcelles avant/apres (" << reason
      << "). Il doit contenir, pour chaque parcelle, le polygone avant puis le polygone apres, "
         "avec le meme nombre de sommets : le fichier _poly.mif ecrit par TarvoPairing (et non "
         "_vec.mif).\n";
}

}  // namespace

bool CheckParcelPairs(const std::vector<XGeoVector*>& parcels, std::size_t features,
                      const std::string& path, std::ostream& err) {
  const std::size_t pairs = PairCount(parcels);
  if (pairs == 0) {
    // The count is that of the whole file, not of the list: an empty file passes, while a file of
    // 5 features that gave no polygon pair is refused.
    if (features == 0) return true;  // sheets alone move the layer
    RefuseParcels(path, "aucune paire de polygones parmi " + std::to_string(features) + " objets",
                  err);
    return false;
  }
  std::size_t uneven = 0;
  for (std::size_t k = 0; k < pairs; ++k)
    uneven += parcels[2 * k]->NbPt() != parcels[2 * k + 1]->NbPt() ? 1 : 0;
  // A strict majority, kept in integers: of 6 pairs, 3 uneven ones pass (6 <= 6) and 4 are refused
  // (8 > 6).
  if (2 * uneven <= pairs) return true;
  RefuseParcels(path,
                "paires de polygones de nombres de sommets differents : " + std::to_string(uneven) +
                    " sur " + std::to_string(pairs),
                err);
  return false;
}

bool CheckParcelPairsOverlap(const std::vector<XGeoVector*>& parcels, const std::string& path,
                             std::ostream& err) {
  // Only pairs of equal vertex counts enter either counter, so the share of pairs lying apart is
  // taken among those that can move.
  std::size_t compared = 0;
  std::size_t apart = 0;
  for (std::size_t k = 0; k < PairCount(parcels); ++k) {
    const XGeoVector* before = parcels[2 * k];
    const XGeoVector* after = parcels[2 * k + 1];
    // Pairs of different vertex counts are left out of the move anyway.
    if (before->NbPt() != after->NbPt()) continue;
    ++compared;
    apart += FramesOverlap(before->Frame(), after->Frame()) ? 0 : 1;
  }
  // When no pair was compared, 0 <= 0 passes: uneven counts are left to CheckParcelPairs. With 3
  // compared, 1 apart passes and 2 are refused (4 > 3).
  if (2 * apart <= compared) return true;
  RefuseParcels(path,
                std::to_string(apart) + " paires sur " + std::to_string(compared) +
                    " joignent des polygones qui ne se recouvrent pas : une couche a deplacer "
                    "donnee pour --p ?",
                err);
  return false;
}

namespace {

// Measures the before polygons only, by the area of their frames rather than their own. The median
// keeps a few huge or tiny polygons from deciding the comparison.
double MedianFrameArea(const std::vector<XGeoVector*>& list) {
  std::vector<double> areas;
  for (std::size_t k = 0; k < PairCount(list); ++k) {
    const XFrame f = list[2 * k]->Frame();
    areas.push_back((f.xmax - f.xmin) * (f.ymax - f.ymin));
  }
  if (areas.empty()) return 0.0;
  // The list is not empty here, so size / 2 is a valid position. An even count gives the upper of
  // the two middle values: areas 10, 20, 30, 40 give 30.
  const auto middle = areas.begin() + static_cast<std::ptrdiff_t>(areas.size() / 2);
  // Puts in place only the element at middle, which is all the median needs, without a full sort.
  std::nth_element(areas.begin(), middle, areas.end());
  return *middle;
}

}  // namespace

bool CheckParcelsSmallerThanSheets(const std::vector<XGeoVector*>& parcels,
                                   const std::vector<XGeoVector*>& sheets,
                                   const std::string& parcel_path, const std::string& sheet_path,
                                   std::ostream& err) {
  // Without this test a missing sheet list would have a median of 0, and parcels of any positive
  // area would seem larger than the sheets.
  if (PairCount(parcels) == 0 || PairCount(sheets) == 0) return true;
  const double parcel_area = MedianFrameArea(parcels);
  const double sheet_area = MedianFrameArea(sheets);
  if (parcel_area <= sheet_area) return true;
  err << "Les parcelles de " << parcel_path << " sont plus grandes que les feuilles de "
      << sheet_path << " (emprise mediane de " << TextFormat("%.0f", parcel_area) << " m2 contre "
      << TextFormat("%.0f", sheet_area)
      << " m2) : fichiers de parcelles (--p) et de feuilles (--f) inverses ? Rien n'a ete "
         "deplace.\n";
  return false;
}

bool CheckSheetPairs(const std::vector<XGeoVector*>& sheets, const std::string& path,
                     std::ostream& err) {
  // Tested before the loop because PairCount rounds down: 7 polygons make 3 pairs, and the seventh
  // would go unnoticed. An empty list passes, here and through the loop.
  if (sheets.size() % 2 != 0) {
    RefuseSheets(path, "nombre impair de polygones : " + std::to_string(sheets.size()), err);
    return false;
  }
  for (std::size_t k = 0; k < PairCount(sheets); ++k) {
    const XGeoVector* before = sheets[2 * k];
    const XGeoVector* after = sheets[2 * k + 1];
    // Pairs are numbered from 1 in the messages, so k = 0 is reported as "paire 1".
    const std::string pair = "paire " + std::to_string(k + 1) + " : ";
    if (before->NbPt() != after->NbPt()) {
      RefuseSheets(path,
                   pair + std::to_string(before->NbPt()) + " et " + std::to_string(after->NbPt()) +
                       " sommets",
                   err);
      return false;
    }
    // Frames that merely touch count as overlapping, so only an after sheet wholly clear of its
    // before sheet is refused.
    if (!FramesOverlap(before->Frame(), after->Frame())) {
      RefuseSheets(path, pair + "la feuille apres ne recouvre pas la feuille avant", err);
      return false;
    }
  }
  return true;
}

bool CheckSomeVertexInSheets(std::size_t vertices, std::size_t outside_sheets,
                             const std::string& layer_path, const std::string& sheet_path,
                             std::ostream& err) {
  // An empty layer must be let through first, since 0 < 0 is false and would refuse it. Beyond
  // that a single vertex inside a sheet is enough: 99 outside of 100 passes.
  if (vertices == 0 || outside_sheets < vertices) return true;
  err << "Aucun des " << vertices << " sommets de " << layer_path << " n'est dans une feuille de "
      << sheet_path
      << " : rien n'a ete deplace (couche d'un autre lieu, ou dans un autre systeme de "
         "coordonnees ?). Les fichiers de sortie restent sur le disque pour examen.\n";
  return false;
}

void WarnOutsideSheets(std::size_t inside_parcel_frame, std::size_t outside_sheets,
                       const std::string& path, std::ostream& err) {
  // Exactly half stays silent: 50 outside of 100 gives no warning, 51 does.
  if (inside_parcel_frame == 0 || 2 * outside_sheets <= inside_parcel_frame) return;
  err << "Attention : " << outside_sheets << " des " << inside_parcel_frame
      << " sommets situes dans l'emprise des parcelles sont hors de toute feuille de " << path
      << " et n'ont pas ete deplaces : verifiez que le fichier de feuilles couvre la zone "
         "traitee.\n";
}
