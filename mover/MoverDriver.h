#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/OutputFile.h"
#include "mover/MoverSettings.h"
#include "mover/MoverSummary.h"
#include "mover/MoverWriter.h"
#include "mover/PairSearch.h"
#include "xgeo/core/XPt2D.h"

class XGeoBase;
class XGeoClass;
class XGeoVector;
class XPolygonInterpolator;
class XTrigField;

// Exit status of a complete run, and of a run stopped by an input, output or
// load failure (255 as seen by the shell).
inline constexpr int MOVER_EXIT_OK = 0;
inline constexpr int MOVER_EXIT_FAILURE = -1;

// One TarvoMover run once the settings are known: opens the three inputs
// (each into a base of its own, so that files of the same name never merge
// into one class), the log and the output pair, then moves every feature of
// the file to transform. Only the sheets, the parcels around the current
// feature and the feature itself hold vertices at any time.
class MoverDriver {
 public:
  MoverDriver(const MoverSettings& settings, std::ostream& out, std::ostream& err);
  ~MoverDriver();
  MoverDriver(const MoverDriver&) = delete;
  MoverDriver& operator=(const MoverDriver&) = delete;

  // Returns the exit status.
  int Run();

 private:
  [[nodiscard]] bool OpenInputs();
  [[nodiscard]] bool CheckInputs();
  [[nodiscard]] XGeoClass* OpenInput(XGeoBase& base, const std::string& path);
  [[nodiscard]] bool OpenOutputs();
  // Everything after the files are open; returns the exit status.
  [[nodiscard]] int MoveFeatures();
  [[nodiscard]] bool CheckWrites();
  std::vector<OutputFile*> OutputFiles();
  [[nodiscard]] bool CommitResults();
  void ReplaceNonFinite(uint32_t index, XGeoVector* feature);
  [[nodiscard]] bool BuildSheetList();
  [[nodiscard]] bool ProcessFeature(uint32_t index, XGeoVector* feature);
  [[nodiscard]] bool SelectParcels(uint32_t index, XGeoVector* feature);
  void UnloadSelection();
  void UnloadSelectionExcept(const std::vector<std::size_t>& pairs);

  const MoverSettings& settings_;
  std::ostream& out_;
  std::ostream& err_;

  // Declared in creation order: destroyed in the reverse order, the bases
  // (with every feature) last.
  std::unique_ptr<XGeoBase> parcel_base_;
  std::unique_ptr<XGeoBase> sheet_base_;
  std::unique_ptr<XGeoBase> input_base_;
  XGeoClass* parcel_class_ = nullptr;  // not owned: belongs to parcel_base_
  XGeoClass* sheet_class_ = nullptr;   // not owned: belongs to sheet_base_
  XGeoClass* input_class_ = nullptr;   // not owned: belongs to input_base_
  OutputFile log_;
  MoverWriter writer_;
  std::vector<XGeoVector*> parcels_;  // not owned: pairs (before, after)
  std::vector<XGeoVector*> sheets_;   // not owned: pairs (before, after), kept loaded
  std::unique_ptr<XPolygonInterpolator> interpolator_;
  std::unique_ptr<XTrigField> field_;
  std::vector<XGeoVector*> selection_;  // not owned: parcel pairs around the feature
  std::unique_ptr<PairSearch> search_;  // finds the pairs near a feature
  std::vector<std::size_t> selected_;
  std::vector<XPt2D> moved_;
  MoverSummary summary_;
  std::vector<std::string> warnings_;
};
