// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common/InputSystems.h"
#include "common/LayerOutput.h"
#include "common/OutputFile.h"
#include "common/RunLock.h"
#include "mover/MoverCheckLayer.h"
#include "mover/MoverProfile.h"
#include "mover/MoverSettings.h"
#include "mover/MoverSummary.h"
#include "mover/MoverWriter.h"
#include "mover/PairSearch.h"
#include "mover/StraddleCheck.h"
#include "xgeo/core/XPt2D.h"

class MarginVertices;
class MovePipeline;
class ParcelHullSheet;
class MoveWorker;
class PairStore;
class XGeoBase;
class XGeoClass;
class XGeoVector;
class XTrigField;
struct MoveTask;

// Exit status of a complete run, and of a run stopped by an input, output or
// load failure (255 as seen by the shell).
inline constexpr int MOVER_EXIT_OK = 0;
inline constexpr int MOVER_EXIT_FAILURE = -1;

// One TarvoMover run once the settings are known: opens the three inputs
// (each into a base of its own, so that files of the same name never merge
// into one class), the log and the output pair, then moves every feature of
// the file to transform (or of its slice, for a partitioned run).
//
// The parcel and sheet pairs are read once into a store shared by every
// moving thread. This thread then only reads each feature into a task; the
// tasks are moved (parcels selected, field built, vertices moved) on
// settings.threads threads, this one included, and finished here in input
// order (FinishFeature), so that the outputs are the same bytes whatever the
// thread count. Only the store, the sheets and a bounded window of features
// hold vertices at any time.
class MoverDriver {
 public:
  // The profile is MakeMoverProfile(settings).
  MoverDriver(const MoverSettings& settings, std::ostream& out, std::ostream& err);
  // The same with a given profile (tests flip one behaviour at a time).
  MoverDriver(const MoverSettings& settings, const MoverProfile& profile, std::ostream& out,
              std::ostream& err);
  ~MoverDriver();
  MoverDriver(const MoverDriver&) = delete;
  MoverDriver& operator=(const MoverDriver&) = delete;

  // Returns the exit status.
  int Run();

 private:
  [[nodiscard]] bool OpenInputs();
  [[nodiscard]] bool CheckInputs();
  // Without a sheet file: the parcels' hull as the one sheet.
  [[nodiscard]] bool TakeParcelHull();
  // The deformation of the sheet pairs against that of the parcel pairs.
  [[nodiscard]] bool CheckChain();
  // The layer's vertices on before and on after corners.
  [[nodiscard]] bool CheckNotMovedYet();
  // The sheet file as messages name it.
  std::string SheetName() const;
  // One input opened, on any thread: its class (null when it could not be
  // opened), what it declares, and what the opening says on out and on err.
  // The layer to move, read once in its own order, is never held in memory.
  struct OpenedLayer {
    XGeoClass* cls = nullptr;  // not owned: the base's
    XDeclaredSystem system;
    std::string out_text;
    std::string err_text;
  };
  OpenedLayer OpenInput(XGeoBase& base, const std::string& path) const;
  // Whether the inputs are opened side by side, each on a thread of its own.
  bool OpensInputsAtOnce() const;
  [[nodiscard]] bool OpenOutputs();
  // Everything after the files are open; returns the exit status.
  [[nodiscard]] int MoveFeatures();
  // The log pushed to its file and the outputs still good; false, said on
  // err, when a write failed.
  [[nodiscard]] bool CheckWrites();
  // True, said on err, when another program changed an input during the run.
  [[nodiscard]] bool InputChanged();
  // False, said on err, when a parcel or sheet of the pair files cannot be
  // read.
  [[nodiscard]] bool CheckPairFilesReadable();
  // The first feature of the class that cannot be read whole: its pairs'
  // polygons as the store read them (from polygon offset on), the others
  // read now; -1 when every one can.
  int64_t FirstUnreadableOf(const XGeoClass& cls, const std::vector<XGeoVector*>& pairs,
                            std::size_t offset) const;
  // The pairs of the parcel file, then those of the sheet file once it is
  // open, read into the store once; the hull's, made later, come with the
  // field.
  void StorePairFiles();
  // The pairing's check layer, when it is there, read on a thread of its own
  // while the inputs are judged, or here; then waited for.
  void StartReadingLeftOut(bool apart);
  void FinishReadingLeftOut();
  // The same, nothing pushed.
  [[nodiscard]] bool WritesGood();
  // False, naming the first output whose write failed, unless all are good.
  [[nodiscard]] bool ReportFailedWrite(bool log_good);
  // Every output pushed to its file.
  [[nodiscard]] bool FlushOutputs();
  std::vector<OutputFile*> OutputFiles();
  [[nodiscard]] bool CommitResults();
  // Where the layer goes in a GDAL format: the output folder, or the
  // database.
  std::string LayerFolder() const;
  void ReplaceNonFinite(uint32_t index, XGeoVector* feature);
  [[nodiscard]] bool BuildSheetList();
  // The vertices of the sheets' margins (profile margin_filled), said.
  void FillMargins();
  std::unique_ptr<XTrigField> MakeField() const;
  std::unique_ptr<MovePipeline> MakePipeline();
  // Loads the feature and copies its vertices and frame into a task.
  std::unique_ptr<MoveTask> ReadFeature(uint32_t index, XGeoVector* feature);
  // The one place where a moved feature is logged and written, in input
  // order; false when the run must stop.
  [[nodiscard]] bool FinishFeature(MoveTask& task);

  const MoverSettings& settings_;
  const MoverProfile profile_;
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
  std::string output_folder_;          // the output directory, or the part's folder in it
  RunLock lock_;                       // held from the first output created to the end
  OutputFile log_;
  MoverWriter writer_;
  MoverCheckLayer check_;
  std::vector<XGeoVector*> parcels_;  // not owned: pairs (before, after)
  std::vector<XGeoVector*> sheets_;   // not owned: pairs (before, after), kept loaded
  // This thread's field: the list of the field's pairs (parcels, then
  // sheets) and the grid the moving threads' fields share.
  std::unique_ptr<XTrigField> field_;
  std::unique_ptr<PairStore> store_;                    // the field's pairs, read once
  bool sheets_stored_ = false;                          // the sheet file's pairs in the store
  std::unique_ptr<PairSearch> search_;                  // finds the pairs near a feature
  std::vector<XPt2D> moved_;                            // reused between features
  std::vector<std::unique_ptr<MoveTask>> spare_tasks_;  // finished, for the next features
  std::vector<VertexMove> how_;                         // per vertex of the feature being moved
  std::vector<std::size_t> parts_;                      // vertex counts of its parts
  MoverSummary summary_;
  std::vector<std::string> warnings_;
  // Known vertices added in the sheets' margins (profile margin_filled).
  std::unique_ptr<MarginVertices> margin_;
  std::unique_ptr<ParcelHullSheet> hull_;  // the sheet when no sheet file is given
  std::size_t on_before_corners_ = 0;      // vertices of the layer on a before parcel corner
  std::size_t on_after_corners_ = 0;       // and on an after one
  UnpairedGround left_out_;                // the parcels the pairing left out, from its check layer
  std::thread left_out_reading_;           // reading left_out_, until FinishReadingLeftOut
  StraddleCount straddling_;               // features half in paired parcels, half in those
  std::vector<DeclaredInput> declared_;    // what each input declares, once open
  OutputFormat format_;                    // of the moved layer
};
