#include "mover/MoverDriver.h"

#include <algorithm>

#include "common/InputSystems.h"
#include "common/MifMidOutput.h"
#include "common/OpenGeoFile.h"
#include "common/OutputGuard.h"
#include "mover/MovePoint.h"
#include "mover/MoverLog.h"
#include "mover/ParcelSelection.h"
#include "mover/SheetCheck.h"
#include "mover/XPolygonInterpolator.h"
#include "mover/XTrigField.h"
#include "xgeo/core/XWait.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/projections/XGeoPref.h"

namespace {

// Vertices closer than this to the previous one are logged as duplicates.
constexpr double kDuplicateTolerance = 0.01;
// Tolerance of the parcel interpolation (edge length and on-edge test).
constexpr double kInterpolationTolerance = 0.01;

}  // namespace

MoverDriver::MoverDriver(const MoverSettings& settings, std::ostream& out, std::ostream& err)
    : settings_(settings), out_(out), err_(err), search_(MakePairSearch(settings.direct)) {}

MoverDriver::~MoverDriver() = default;

int MoverDriver::Run() {
  if (!OpenInputs()) return MOVER_EXIT_FAILURE;
  if (!CheckInputs()) return MOVER_EXIT_FAILURE;
  if (!OpenOutputs()) return MOVER_EXIT_FAILURE;
  const int status = MoveFeatures();
  // The previous results are still in place; say where this run's are.
  if (status != MOVER_EXIT_OK) {
    const std::string partial = PartialFilesMessage(OutputFiles());
    if (!partial.empty()) err_ << partial << "\n";
  }
  return status;
}

int MoverDriver::MoveFeatures() {
  if (!CheckWrites()) return MOVER_EXIT_FAILURE;
  parcels_ = PolygonPairList(parcel_class_);
  search_->IndexParcels(parcels_);
  if (!BuildSheetList()) {
    err_ << "Chargement des feuilles impossibles\n";
    return MOVER_EXIT_FAILURE;
  }

  const std::vector<XGeoVector*>& features = input_class_->Features();
  const uint32_t count = static_cast<uint32_t>(features.size());
  out_ << "Traitement\n";
  XWaitConsole wait(out_);
  wait.SetRange(0, static_cast<int>(count));
  wait.SetPos(1);

  interpolator_ = std::make_unique<XPolygonInterpolator>(kInterpolationTolerance);
  field_ = std::make_unique<XTrigField>();
  field_->AddClasses(parcel_class_, sheet_class_);
  search_->SetUpField(*field_);

  for (uint32_t h = 0; h < count; ++h) {
    wait.StepIt();
    if (!ProcessFeature(h, features[h])) return MOVER_EXIT_FAILURE;
  }

  UnloadSelection();
  for (XGeoVector* sheet : sheets_)
    sheet->Unload();
  if (!CommitResults()) return MOVER_EXIT_FAILURE;
  out_ << "Traitement termine de " << count << " objets : " << summary_.written
       << " objets ecrits\n";
  for (const std::string& line : warnings_)
    out_ << line << "\n";
  summary_.read = count;
  WriteMoverSummary(summary_, out_);
  WarnOutsideSheets(summary_.inside_parcel_frame, summary_.outside_sheets_in_frame,
                    settings_.sheet_file, err_);
  out_.flush();
  return MOVER_EXIT_OK;
}

XGeoClass* MoverDriver::OpenInput(XGeoBase& base, const std::string& path) {
  XGeoClass* cls = OpenGeoFile(base, path);
  if (cls == nullptr) err_ << "Ouverture impossible de " << path << "\n";
  return cls;
}

bool MoverDriver::OpenInputs() {
  parcel_base_ = std::make_unique<XGeoBase>();
  sheet_base_ = std::make_unique<XGeoBase>();
  input_base_ = std::make_unique<XGeoBase>();
  parcel_class_ = OpenInput(*parcel_base_, settings_.parcel_file);
  if (parcel_class_ == nullptr) return false;
  sheet_class_ = OpenInput(*sheet_base_, settings_.sheet_file);
  if (sheet_class_ == nullptr) return false;
  input_class_ = OpenInput(*input_base_, settings_.input_file);
  return input_class_ != nullptr;
}

bool MoverDriver::CheckInputs() {
  const std::vector<std::string> inputs = {settings_.parcel_file, settings_.sheet_file,
                                           settings_.input_file};
  const int32_t given = settings_.projection.empty() ? -1 : XGeoPref::Projection;
  const int32_t projection = ChooseRunProjection(inputs, given, settings_.force, out_, err_);
  if (projection < 0) return false;
  XGeoPref::Projection = projection;
  if (!CheckSheetPairs(PolygonPairList(sheet_class_), settings_.sheet_file, err_)) return false;
  const std::vector<std::string> outputs = {
      MoverLogPath(settings_.output_directory),
      MoverWriter::MifPath(input_class_, settings_.output_directory),
      MoverWriter::MidPath(input_class_, settings_.output_directory)};
  return OutputsSpareInputs(outputs, inputs, err_) &&
         EnsureOutputFolder(settings_.output_directory, out_, err_);
}

bool MoverDriver::OpenOutputs() {
  // Outputs that cannot be created end the run before any feature is moved,
  // rather than letting every write be lost.
  // Both are written under temporary names and renamed by CommitResults at
  // the end of a complete run, so that a failed run leaves the previous
  // results whole.
  const std::string log_path = MoverLogPath(settings_.output_directory);
  if (!OpenMoverLog(log_, log_path, settings_.output_capacity)) {
    err_ << "Creation impossible de " << log_path << "\n";
    return false;
  }
  MifOutputOptions options;
  options.projection = XGeoPref::Projection;
  options.protection = !settings_.compat;
  options.capacity = settings_.output_capacity;
  if (!writer_.Open(input_class_, settings_.output_directory, options)) {
    err_ << "Creation impossible de " << writer_.FailedPath() << "\n";
    return false;
  }
  return true;
}

bool MoverDriver::CheckWrites() {
  if (!log_.Flush()) {
    err_ << WriteFailureMessage(log_.FinalPath()) << "\n";
    return false;
  }
  if (!writer_.Good()) {
    err_ << WriteFailureMessage(writer_.FailedPath()) << "\n";
    return false;
  }
  return true;
}

std::vector<OutputFile*> MoverDriver::OutputFiles() {
  std::vector<OutputFile*> files = writer_.Files();
  files.push_back(&log_);
  return files;
}

bool MoverDriver::CommitResults() {
  warnings_ = writer_.Warnings();
  const std::string failed = CommitOutputs(OutputFiles());
  if (failed.empty()) return true;
  err_ << WriteFailureMessage(failed) << "\n";
  return false;
}

void MoverDriver::ReplaceNonFinite(uint32_t index, XGeoVector* feature) {
  for (uint32_t i = 0; i < moved_.size(); ++i)
    moved_[i] = feature->Pt(i);
  if (AllFinite(moved_)) {
    err_ << "Coordonnees non finies apres deplacement de l'objet " << index
         << " : objet ecrit sans deplacement\n";
  } else {
    err_ << "Coordonnees non finies dans l'objet " << index << " : objet ecrit vide\n";
  }
}

bool MoverDriver::BuildSheetList() {
  for (XGeoVector* sheet : PolygonPairList(sheet_class_)) {
    sheets_.push_back(sheet);
    if (!sheet->IsLoaded() && !sheet->LoadGeom2D()) return false;
  }
  search_->IndexSheets(sheets_);
  return true;
}

void MoverDriver::UnloadSelection() {
  for (XGeoVector* f : selection_)
    f->Unload();
  selection_.clear();
  selected_.clear();
}

void MoverDriver::UnloadSelectionExcept(const std::vector<std::size_t>& pairs) {
  // A parcel pair that stays selected keeps its vertices rather than being
  // read again; pairs is in increasing order.
  for (std::size_t s = 0; s + 1 < selection_.size(); s += 2) {
    if (std::binary_search(pairs.begin(), pairs.end(), selected_[s / 2])) continue;
    selection_[s]->Unload();
    selection_[s + 1]->Unload();
  }
  selection_.clear();
}

bool MoverDriver::SelectParcels(uint32_t index, XGeoVector* feature) {
  std::vector<std::size_t> pairs = search_->ParcelPairs(feature->Frame());
  if (search_->KeepsLoadedParcels()) {
    UnloadSelectionExcept(pairs);
  } else {
    UnloadSelection();
  }
  selected_ = pairs;
  for (const std::size_t k : pairs) {
    XGeoVector* before = parcels_[2 * k];
    XGeoVector* after = parcels_[2 * k + 1];
    selection_.push_back(before);
    selection_.push_back(after);
    const bool before_ok = before->IsLoaded() || before->LoadGeom2D();
    const bool after_ok = after->IsLoaded() || after->LoadGeom2D();
    if (!before_ok || !after_ok) {
      err_ << "Impossible de charger les objets parcelles pour l'objet " << index << "\n";
      err_ << k << "objets parcelles charges\n";
      return false;
    }
  }
  return true;
}

bool MoverDriver::ProcessFeature(uint32_t index, XGeoVector* feature) {
  if (!feature->LoadGeom()) {
    // Not written: said here so that the feature is not lost unnoticed.
    err_ << "Chargement impossible de l'objet " << index << " : objet non traite\n";
    return true;
  }
  WriteFeatureEntering(log_.Stream(), index);
  (void)ReportDuplicates(feature, log_.Stream(), kDuplicateTolerance, nullptr);

  if (!SelectParcels(index, feature)) return false;

  moved_.clear();
  MoveRules rules;
  rules.checks = !settings_.compat;
  const uint32_t nb_pt = feature->NbPt();
  for (uint32_t i = 0; i < nb_pt; ++i) {
    moved_.push_back(MovePoint(feature->Pt(i), sheets_, selection_, *interpolator_, *field_, rules,
                               search_->Sheets())
                         .position);
  }

  WriteFeatureLeaving(log_.Stream(), index);
  if (feature->IsLoaded() && feature->NbPart() >= 1) {
    (void)ReportDuplicates(feature, log_.Stream(), kDuplicateTolerance, &moved_);
  }
  // A vertex moved to no place is never written: the feature keeps its own
  // vertices, or is written as the empty object when those are not finite
  // either.
  if (!settings_.compat && !AllFinite(moved_)) ReplaceNonFinite(index, feature);
  (void)writer_.Write(feature, moved_);
  for (uint32_t i = 0; i < nb_pt; ++i)
    summary_.AddVertex(index, feature->Pt(i), moved_[i]);
  if (!CheckWrites()) return false;
  feature->Unload();
  ++summary_.written;
  return true;
}
