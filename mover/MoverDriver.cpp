// SPDX-License-Identifier: MIT
#include "mover/MoverDriver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <thread>

#include "common/InputReading.h"
#include "common/InputSystems.h"
#include "common/LayerFields.h"
#include "common/MifMidOutput.h"
#include "common/OpenGeoFile.h"
#include "common/OutputGuard.h"
#include "common/RunReport.h"
#include "common/StopSignals.h"
#include "mover/ChainChecks.h"
#include "mover/MarginFit.h"
#include "mover/MovePipeline.h"
#include "mover/MovePoint.h"
#include "mover/MoveTask.h"
#include "mover/MoveWorker.h"
#include "mover/MoverLog.h"
#include "mover/MoverParts.h"
#include "mover/PairFileCheck.h"
#include "mover/PairStore.h"
#include "mover/ParcelSelection.h"
#include "mover/XTrigField.h"
#include "xgeo/core/XText.h"
#include "xgeo/core/XWait.h"
#include "xgeo/formats/XShapefile.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

// The outputs are pushed to their files, between whole features, once they
// hold this much: a process killed outright loses at most about this much
// of finished features per file, and never leaves half of one.
constexpr std::size_t kFlushBytes = std::size_t{64} << 10;

// A shapefile without its table still moves, but the output gets no
// attribute: said, since the user may have forgotten to copy the .dbf.
void WarnIfNoTable(const std::string& path, std::ostream& err) {
  if (TextToLower(std::filesystem::path(path).extension().string()) != ".shp") return;
  if (ShapefileHasTable(path)) return;
  err << "Attention : " << path
      << " n'a pas de table attributaire (.dbf) : les objets deplaces seront ecrits sans "
         "attribut\n";
}

// Records without geometry of the layer, counted with their first
// positions (from 1).
struct GeometrylessRecords {
  static constexpr std::size_t kNamed = 3;
  std::size_t count = 0;
  std::string named;
  void Add(int32_t record) {
    if (count++ < kNamed) named += (named.empty() ? "" : ", ") + std::to_string(record + 1);
  }
  void Say(const std::string& path, bool kept, std::ostream& err) const {
    if (count == 0) return;
    const bool one = count == 1;
    err << "Attention : " << path << " a " << count << " enregistrement" << (one ? "" : "s")
        << " sans geometrie (position" << (one ? " " : "s ") << named
        << (count > kNamed ? " ..." : "") << ") : ";
    if (kept) {
      err << (one ? "il est garde" : "ils sont gardes") << " dans la couche deplacee, sans "
          << "geometrie, avec " << (one ? "ses" : "leurs") << " attributs\n";
    } else {
      err << (one ? "il n'est" : "ils ne sont") << " pas dans la couche deplacee, ni "
          << (one ? "ses" : "leurs") << " attributs\n";
    }
  }
};

// The records of the layer without geometry, said with the first positions:
// those that make no feature have no row in the moved layer, those kept
// (STATE_NO_GEOMETRY) are written without geometry. Records after the last
// feature are not seen.
void WarnGeometryless(const XGeoClass& layer, const std::string& path, std::ostream& err) {
  GeometrylessRecords missing, kept;
  int32_t next = 0;
  for (const XGeoVector* feature : layer.Features()) {
    const int32_t index = feature->RecordIndex();
    if (index < 0) return;  // a format that keeps no record positions
    for (int32_t k = next; k < index; ++k)
      missing.Add(k);
    if ((feature->state & STATE_NO_GEOMETRY) != 0) kept.Add(index);
    next = index + 1;
  }
  missing.Say(path, false, err);
  kept.Say(path, true, err);
}

}  // namespace

MoverDriver::MoverDriver(const MoverSettings& settings, std::ostream& out, std::ostream& err)
    : MoverDriver(settings, MakeMoverProfile(settings), out, err) {}

MoverDriver::MoverDriver(const MoverSettings& settings, const MoverProfile& profile,
                         std::ostream& out, std::ostream& err)
    : settings_(settings),
      profile_(profile),
      out_(out),
      err_(err),
      output_folder_(OutputFolder(settings.output_directory, settings.part, settings.part_count)),
      search_(MakePairSearch(settings.direct)) {}

MoverDriver::~MoverDriver() {
  if (left_out_reading_.joinable()) left_out_reading_.join();
}

int MoverDriver::Run() {
  // This run's temporary names, which no other run takes.
  OutputFile::StartRun();
  if (!OpenInputs()) return MOVER_EXIT_FAILURE;
  if (!CheckInputs()) return MOVER_EXIT_FAILURE;
  // From the first output made to the last renamed, Ctrl+C and SIGTERM stop
  // the run at a safe point rather than ending the process over half
  // written files and its lock (the field is built before the first
  // feature, which takes a while on a large run).
  const StopSignals stop;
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
  parcels_ = PolygonPairList(parcel_class_, profile_.pair_rule);
  for (XGeoVector* parcel : parcels_)
    summary_.parcel_frame += parcel->Frame();
  search_->IndexParcels(parcels_);
  if (!BuildSheetList()) {
    if (InputChanged()) return MOVER_EXIT_FAILURE;
    err_ << "Chargement des feuilles impossibles\n";
    return MOVER_EXIT_FAILURE;
  }
  if (profile_.margin_filled) FillMargins();
  field_ = MakeField();
  // The field's pairs begin with those read already, if any.
  const std::vector<XGeoVector*>& pairs = static_cast<const XTrigField&>(*field_).Features();
  if (store_ == nullptr || store_->PolygonCount() > pairs.size())
    store_ = std::make_unique<PairStore>();
  store_->Add(pairs.begin() + static_cast<std::ptrdiff_t>(store_->PolygonCount()), pairs.end());
  // Every pair is in the store and every sheet loaded: their files are not
  // read again but for the direct algorithm, through the buffer then.
  parcel_base_->LetGoOfHeldFiles();
  sheet_base_->LetGoOfHeldFiles();
  if (profile_.chain_compared && !CheckChain()) return MOVER_EXIT_FAILURE;
  FinishReadingLeftOut();

  const std::vector<XGeoVector*>& features = input_class_->Features();
  const FeatureSlice slice = PartSlice(features.size(), settings_.part, settings_.part_count);
  const uint32_t count = static_cast<uint32_t>(slice.end - slice.begin);
  out_ << "Traitement\n";
  XWaitConsole wait(out_);
  wait.SetRange(0, static_cast<int>(count));
  wait.SetPos(1);

  std::unique_ptr<MovePipeline> pipeline = MakePipeline();
  std::size_t next = slice.begin;
  for (std::size_t h = slice.begin; h < slice.end; ++h) {
    while (next < slice.end && !pipeline->Full()) {
      pipeline->Submit(ReadFeature(static_cast<uint32_t>(next), features[next]));
      ++next;
    }
    std::unique_ptr<MoveTask> task = pipeline->TakeOldest();
    wait.StepIt();
    if (!FinishFeature(*task)) return MOVER_EXIT_FAILURE;
    const bool stopping = StopSignals::Received() != 0;
    if ((stopping || writer_.Pending() + log_.Pending() >= kFlushBytes) && !FlushOutputs())
      return MOVER_EXIT_FAILURE;
    if (stopping) {
      // The check layer closed, so that its partial file opens too.
      (void)check_.Finish();
      err_ << "\nArret demande (signal " << StopSignals::Received() << ") apres l'objet "
           << task->index << "\n";
      return MOVER_EXIT_FAILURE;
    }
    spare_tasks_.push_back(std::move(task));
  }
  pipeline.reset();

  for (XGeoVector* sheet : sheets_)
    sheet->Unload();
  // A read that failed for that reason may have passed for a damaged
  // feature: nothing of this run replaces the previous results.
  if (InputChanged() || !CommitResults()) return MOVER_EXIT_FAILURE;
  out_ << "Traitement termine de " << count << " objets : " << summary_.written
       << " objets ecrits\n";
  for (const std::string& line : warnings_)
    out_ << line << "\n";
  summary_.read = count;
  WriteMoverSummary(summary_, out_);
  if (settings_.report != nullptr) {
    settings_.report->AddOutputs(OutputFiles());
    ReportMoverSummary(summary_, *settings_.report);
  }
  WarnOutsideSheets(summary_.inside_parcel_frame, summary_.outside_sheets_in_frame, SheetName(),
                    err_);
  straddling_.Warn(settings_.input_file, UnpairedGround::CheckLayerOf(settings_.parcel_file), err_);
  out_.flush();
  // A part may lie wholly outside the sheets; its run as a whole may not.
  const std::size_t vertices =
      std::accumulate(summary_.by_move.begin(), summary_.by_move.end(), std::size_t{0});
  const std::size_t outside =
      summary_.by_move[static_cast<std::size_t>(VertexMove::kOutsideSheets)];
  if (settings_.part_count == 1 &&
      !CheckSomeVertexInSheets(vertices, outside, settings_.input_file, SheetName(), err_))
    return MOVER_EXIT_FAILURE;
  if (profile_.moved_layer_refused && !CheckNotMovedYet()) return MOVER_EXIT_FAILURE;
  return MOVER_EXIT_OK;
}

void MoverDriver::FillMargins() {
  margin_ = std::make_unique<MarginVertices>();
  margin_->Build(parcels_, sheets_);
  if (margin_->VertexCount() == 0) return;
  out_ << "Marges des feuilles au-dela des parcelles : " << margin_->VertexCount()
       << " sommets ajoutes tous les " << static_cast<int>(kMarginSpacing)
       << " m, deplaces par l'ajustement lisse des vecteurs voisins\n";
}

std::unique_ptr<XTrigField> MoverDriver::MakeField() const {
  auto field = std::make_unique<XTrigField>();
  field->AddClasses(parcel_class_, sheet_class_, profile_.pair_rule);
  if (margin_ != nullptr) field->AddPairs(margin_->Pairs());
  search_->SetUpField(*field);
  if (!settings_.direct) field->Prepare(kFieldMargin);
  return field;
}

std::unique_ptr<MovePipeline> MoverDriver::MakePipeline() {
  const MoveRules& rules = profile_.move;
  // The direct field loads its pairs itself: it moves on this thread alone.
  const bool shared = !settings_.direct;
  const unsigned threads = shared ? std::max(settings_.threads, 1u) : 1u;
  std::vector<std::unique_ptr<MoveWorker>> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.push_back(std::make_unique<MoveWorker>(
        shared ? std::make_unique<XTrigField>() : MakeField(), shared ? field_.get() : nullptr,
        *store_, *search_, sheets_, search_->Sheets(), rules));
    workers.back()->MakeTextFor(writer_, check_);
  }
  return std::make_unique<MovePipeline>(std::move(workers));
}

MoverDriver::OpenedLayer MoverDriver::OpenInput(XGeoBase& base, const std::string& path) const {
  const int32_t reproject_to = settings_.reproject ? XGeoPref::Projection : -1;
  PrepareInputBase(base, settings_.reading);
  // The layer to move: its walk at open, then each feature's coordinates and
  // row as it is moved, all in file order. The bounded buffer reads that as
  // fast as a copy in memory would (1,000,000 parcels: 246 MB of MIF not
  // held, the run no slower), and a change by another program is then
  // always seen.
  if (&base == input_base_.get()) {
    base.SetHoldLimit(0);
    base.SetGeometrylessKept(profile_.geometryless_kept);
  }
  std::ostringstream out;
  OpenedInput input = OpenGeoInput(base, path, reproject_to, out);
  OpenedLayer opened;
  opened.cls = input.cls;
  opened.system = input.system;
  opened.out_text = out.str();
  // Why a file that could be read is refused (rows out of step, a .shp cut
  // short), or what was read short.
  if (!base.OpenProblem().empty()) opened.err_text += base.OpenProblem() + "\n";
  if (input.cls == nullptr) opened.err_text += input.message + "\n";
  return opened;
}

// The native readers of different files share nothing but the shapefile
// pool, which is locked; GDAL's sources, and reprojection, open one after
// the other. One thread asked for: one thread used.
bool MoverDriver::OpensInputsAtOnce() const {
  if (settings_.threads <= 1 || settings_.reproject) return false;
  for (const std::string* path :
       {&settings_.parcel_file, &settings_.sheet_file, &settings_.input_file}) {
    if (!path->empty() && !IsNativeInput(*path)) return false;
  }
  return true;
}

bool MoverDriver::OpenInputs() {
  parcel_base_ = std::make_unique<XGeoBase>();
  sheet_base_ = std::make_unique<XGeoBase>();
  input_base_ = std::make_unique<XGeoBase>();
  struct Input {
    XGeoBase* base;
    const std::string* path;
    XGeoClass** cls;
    const char* role;  // as the run's report names it
    OpenedLayer opened;
  };
  std::vector<Input> inputs = {
      {parcel_base_.get(), &settings_.parcel_file, &parcel_class_, "parcelles", {}}};
  // No sheet file: the parcels give the sheet (TakeParcelHull).
  if (!settings_.sheet_file.empty())
    inputs.push_back({sheet_base_.get(), &settings_.sheet_file, &sheet_class_, "feuilles", {}});
  inputs.push_back({input_base_.get(), &settings_.input_file, &input_class_, "a_deplacer", {}});
  // Opened side by side, the inputs are said, and refused, as if opened in
  // turn: up to the first that cannot be opened.
  const bool at_once = OpensInputsAtOnce();
  StartReadingLeftOut(at_once);
  if (at_once) {
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < inputs.size(); ++k)
      threads.emplace_back(
          [this, &input = inputs[k]] { input.opened = OpenInput(*input.base, *input.path); });
    // The parcels here, then their pairs read while the others open.
    inputs.front().opened = OpenInput(*inputs.front().base, *inputs.front().path);
    parcel_class_ = inputs.front().opened.cls;
    if (parcel_class_ != nullptr) StorePairFiles();
    for (std::thread& thread : threads)
      thread.join();
  }
  for (Input& input : inputs) {
    if (!at_once) input.opened = OpenInput(*input.base, *input.path);
    out_ << input.opened.out_text;
    err_ << input.opened.err_text;
    declared_.push_back({*input.path, input.opened.system});
    if (input.opened.cls == nullptr) return false;
    *input.cls = input.opened.cls;
    if (settings_.report != nullptr)
      settings_.report->AddInput(input.role, *input.path, OpenedFileCharset(*input.base));
  }
  return true;
}

bool MoverDriver::CheckInputs() {
  std::vector<std::string> inputs = {InputDataset(settings_.parcel_file),
                                     InputDataset(settings_.input_file)};
  if (!settings_.sheet_file.empty()) inputs.push_back(InputDataset(settings_.sheet_file));
  const int32_t given =
      settings_.projection.empty() && !settings_.reproject ? -1 : XGeoPref::Projection;
  const int32_t projection = ChooseRunProjection(declared_, given, settings_.force, out_, err_);
  if (projection < 0) return false;
  XGeoPref::Projection = projection;
  // Pair files the pairing emptied for the most part move nothing: said
  // before the files are judged as pairs.
  if (profile_.empty_pairs_refused &&
      (!CheckMostlyFilled(CountEmptyPairs(*parcel_class_), "parcelles", settings_.parcel_file,
                          err_) ||
       (sheet_class_ != nullptr && !CheckMostlyFilled(CountEmptyPairs(*sheet_class_), "feuilles",
                                                      settings_.sheet_file, err_))))
    return false;
  // A few emptied sheets leave what lies in them alone unmoved: said.
  if (profile_.empty_pairs_refused && sheet_class_ != nullptr)
    WarnEmptySheets(CountEmptyPairs(*sheet_class_), settings_.sheet_file, err_);
  // Before the pairs are judged: a pair member that cannot be read would be
  // taken for a pair that does not fit.
  if (profile_.unreadable_pairs_refused && !CheckPairFilesReadable()) return false;
  const std::vector<XGeoVector*> parcel_pairs = PolygonPairList(parcel_class_, profile_.pair_rule);
  if (!CheckParcelPairs(parcel_pairs, parcel_class_->Features().size(), settings_.parcel_file,
                        err_))
    return false;
  if (profile_.pair_files_judged &&
      !CheckParcelPairsOverlap(parcel_pairs, settings_.parcel_file, err_))
    return false;
  // A pairing of an empty before layer writes an empty file and exits 0:
  // the sheets alone then move the layer, which is said.
  if (profile_.empty_pairs_refused && sheet_class_ != nullptr && parcel_class_->Features().empty())
    err_ << "Attention : le fichier de parcelles " << settings_.parcel_file
         << " ne contient aucune paire : seules les feuilles de " << settings_.sheet_file
         << " deplacent la couche\n";
  if (sheet_class_ == nullptr) {
    if (!TakeParcelHull()) return false;
  } else {
    const std::vector<XGeoVector*> sheet_pairs = PolygonPairList(sheet_class_, profile_.pair_rule);
    if (!CheckSheetPairs(sheet_pairs, settings_.sheet_file, err_)) return false;
    if (profile_.pair_files_judged &&
        !CheckParcelsSmallerThanSheets(parcel_pairs, sheet_pairs, settings_.parcel_file,
                                       settings_.sheet_file, err_))
      return false;
  }
  WarnIfNoTable(settings_.input_file, err_);
  if (profile_.geometryless_said) WarnGeometryless(*input_class_, settings_.input_file, err_);
  std::string message;
  if (!ChooseOutputFormat(settings_.format, !profile_.other_formats, settings_.input_file,
                          input_base_.get(), format_, message)) {
    err_ << message << "\n";
    return false;
  }
  if (format_.OneShapePerLayer()) {
    const std::string shapes = MoverWriter::MixedShapes(input_class_);
    if (!shapes.empty()) {
      err_ << "Un shapefile ne tient qu'une sorte de geometrie, et " << settings_.input_file
           << " melange " << shapes << " : "
           << MoverWriter::LayerPath(input_class_, LayerFolder(), format_)
           << " n'est pas ecrit ; choisissez --format GPKG (GeoPackage), qui les garde "
              "ensemble, ou MIF\n";
      return false;
    }
  }
  if (!format_.IsMif() && settings_.part_count > 1) {
    err_ << "Les parties (--part) s'ecrivent en MIF/MID seulement\n";
    return false;
  }
  if (format_.IsDatabase() && settings_.database.empty()) {
    err_ << "Le format " << settings_.format
         << " demande la base du resultat : --base \"PG:dbname=...\"\n";
    return false;
  }
  if (format_.IsMif() && profile_.dropped_coordinates_said) {
    const std::string extra = ExtraCoordinates(*input_class_);
    if (!extra.empty())
      err_ << "Attention : les " << extra << " de " << settings_.input_file
           << " ne sont pas ecrites : le fichier MIF de sortie ne garde que x et y, deplaces\n";
  }
  const std::vector<std::string> outputs = {
      RunLock::PathFor(MoverLockBase(output_folder_)),
      MoverLogPath(output_folder_),
      format_.IsMif() ? MoverWriter::MifPath(input_class_, output_folder_)
                      : MoverWriter::LayerPath(input_class_, LayerFolder(), format_),
      format_.IsMif() ? MoverWriter::MidPath(input_class_, output_folder_) : std::string(),
      CheckLayer::PathFor(MoverCheckLayer::BaseFor(input_class_, output_folder_)),
      SvgPicture::PathFor(MoverCheckLayer::BaseFor(input_class_, output_folder_))};
  if (!OutputsSpareInputs(outputs, inputs, err_)) return false;
  WarnBackslashPath("--o", settings_.output_directory, err_);
  // "--o bati_deplace.shp", as ogr2ogr is given its output: a folder of
  // that name holds the moved layer under the input's name.
  std::error_code ec;
  if (HasLayerExtension(output_folder_) && !std::filesystem::exists(output_folder_, ec))
    err_ << "Attention : --o " << output_folder_
         << " porte un nom de fichier, mais nomme le repertoire des resultats : la couche "
            "deplacee y est ecrite sous le nom de son entree ("
         << outputs[2] << ")\n";
  return EnsureOutputFolder(output_folder_, out_, err_);
}

bool MoverDriver::OpenOutputs() {
  // Outputs that cannot be created end the run before any feature is moved,
  // rather than letting every write be lost.
  // Both are written under temporary names and renamed by CommitResults at
  // the end of a complete run, so that a failed run leaves the previous
  // results whole.
  // One run at a time into this folder: two would rename each other's files
  // over their results, and share the log.
  if (!lock_.Take(RunLock::PathFor(MoverLockBase(output_folder_)), err_)) return false;
  const std::string log_path = MoverLogPath(output_folder_);
  if (!OpenMoverLog(log_, log_path, settings_.output_capacity, profile_.log_columns_first)) {
    err_ << "Creation impossible de " << log_path << "\n";
    return false;
  }
  MifOutputOptions options;
  options.projection = XGeoPref::Projection;
  options.protection = profile_.mid_protection;
  options.capacity = settings_.output_capacity;
  // The moved features keep their attributes, bytes unchanged.
  if (profile_.declared_charset) options.charset = OpenedFileCharset(*input_base_);
  if (!format_.IsMif()) {
    if (!writer_.OpenLayer(input_class_, *input_base_, LayerFolder(), format_,
                           ProjectionEpsgCode(options.projection),
                           OpenedFileCharset(*input_base_))) {
      err_ << "Creation impossible de " << writer_.FailedPath() << " : " << writer_.LayerError()
           << "\n";
      return false;
    }
  } else {
    if (profile_.typed_columns) writer_.SetFieldKinds(LayerFields(*input_base_, *input_class_));
    writer_.SetMultiPointObjects(profile_.multipoint_objects);
    if (!writer_.Open(input_class_, output_folder_, options)) {
      err_ << "Creation impossible de " << writer_.FailedPath() << "\n";
      return false;
    }
  }
  XFrame extent;
  for (XGeoVector* feature : input_class_->Features())
    extent += feature->Frame();
  if (profile_.check_layer && !check_.Open(MoverCheckLayer::BaseFor(input_class_, output_folder_),
                                           options.projection, extent, options.capacity)) {
    err_ << "Creation impossible de " << check_.FailedPath() << "\n";
    return false;
  }
  const std::string leftovers = LeftoverFilesMessage(
      OutputFiles(), {settings_.parcel_file, settings_.sheet_file, settings_.input_file});
  if (!leftovers.empty()) err_ << leftovers << "\n";
  return true;
}

bool MoverDriver::FlushOutputs() {
  if (!writer_.Flush()) {
    err_ << WriteFailureMessage(writer_.FailedPath()) << "\n";
    return false;
  }
  return CheckWrites();
}

bool MoverDriver::CheckWrites() {
  return ReportFailedWrite(log_.Flush());
}

bool MoverDriver::WritesGood() {
  return ReportFailedWrite(log_.Good());
}

bool MoverDriver::ReportFailedWrite(bool log_good) {
  std::string failed;
  if (!log_good)
    failed = log_.FinalPath();
  else if (!writer_.Good())
    failed = writer_.FailedPath();
  else if (!check_.Good())
    failed = check_.FailedPath();
  if (failed.empty()) return true;
  err_ << WriteFailureMessage(failed) << "\n";
  return false;
}

std::vector<OutputFile*> MoverDriver::OutputFiles() {
  std::vector<OutputFile*> files = writer_.Files();
  check_.AddFilesTo(files);
  files.push_back(&log_);
  return files;
}

std::string MoverDriver::LayerFolder() const {
  return format_.IsDatabase() ? settings_.database : output_folder_;
}

bool MoverDriver::CommitResults() {
  warnings_ = writer_.Warnings();
  // The layer first: a layer that cannot be closed leaves every earlier
  // result in place.
  if (!writer_.CommitLayer()) {
    err_ << WriteFailureMessage(writer_.FailedPath()) << " : " << writer_.LayerError() << "\n";
    return false;
  }
  const std::string failed = check_.Finish() ? CommitOutputs(OutputFiles()) : check_.FailedPath();
  if (failed.empty()) return true;
  err_ << WriteFailureMessage(failed) << "\n";
  return false;
}

// A pair that cannot be read would leave a hole in the deformation, where
// the features would stay put or follow farther pairs.
bool MoverDriver::CheckPairFilesReadable() {
  StorePairFiles();
  const std::pair<XGeoClass*, const std::string*> files[] = {
      {parcel_class_, &settings_.parcel_file}, {sheet_class_, &settings_.sheet_file}};
  std::size_t offset = 0;
  for (const auto& [cls, path] : files) {
    if (cls == nullptr) continue;
    const std::vector<XGeoVector*> pairs = PolygonPairList(cls, profile_.pair_rule);
    const int64_t unreadable = FirstUnreadableOf(*cls, pairs, offset);
    offset += pairs.size();
    if (unreadable < 0) continue;
    err_ << UnreadableFeatureMessage(*path, unreadable,
                                     "les paires de parcelles et de feuilles doivent se lire "
                                     "entieres. Rien n'a ete deplace.")
         << "\n";
    return false;
  }
  return true;
}

int64_t MoverDriver::FirstUnreadableOf(const XGeoClass& cls, const std::vector<XGeoVector*>& pairs,
                                       std::size_t offset) const {
  const std::vector<XGeoVector*>& features = cls.Features();
  std::size_t j = 0;  // the pairs come in the class's order
  for (std::size_t k = 0; k < features.size(); ++k) {
    const bool member = j < pairs.size() && features[k] == pairs[j];
    const bool readable = member ? store_->Readable(offset + j) : FeatureReadable(*features[k]);
    j += member ? 1 : 0;
    if (!readable) return static_cast<int64_t>(k);
  }
  return -1;
}

void MoverDriver::StorePairFiles() {
  if (store_ == nullptr) {
    store_ = std::make_unique<PairStore>();
    const std::vector<XGeoVector*> pairs = PolygonPairList(parcel_class_, profile_.pair_rule);
    store_->Add(pairs.begin(), pairs.end());
  }
  if (settings_.sheet_file.empty() || sheet_class_ == nullptr || sheets_stored_) return;
  const std::vector<XGeoVector*> pairs = PolygonPairList(sheet_class_, profile_.pair_rule);
  store_->Add(pairs.begin(), pairs.end());
  sheets_stored_ = true;
}

// The pairing's check layer, when it is there, says where the parcels it
// left out lie; without it nothing is said of them.
void MoverDriver::StartReadingLeftOut(bool apart) {
  if (!apart || !profile_.straddling_said) return;
  const std::string check_layer = UnpairedGround::CheckLayerOf(settings_.parcel_file);
  if (check_layer.empty()) return;
  left_out_reading_ = std::thread([this, check_layer] { (void)left_out_.Read(check_layer); });
}

void MoverDriver::FinishReadingLeftOut() {
  if (left_out_reading_.joinable()) {
    left_out_reading_.join();
    return;
  }
  if (!profile_.straddling_said) return;
  const std::string check_layer = UnpairedGround::CheckLayerOf(settings_.parcel_file);
  if (!check_layer.empty()) (void)left_out_.Read(check_layer);
}

bool MoverDriver::InputChanged() {
  const std::string message =
      ChangedInputMessage({parcel_base_.get(), sheet_base_.get(), input_base_.get()});
  if (message.empty()) return false;
  err_ << message << "\n";
  return true;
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
  for (XGeoVector* sheet : PolygonPairList(sheet_class_, profile_.pair_rule)) {
    sheets_.push_back(sheet);
    if (!sheet->IsLoaded() && !sheet->LoadGeom2D()) return false;
  }
  search_->IndexSheets(sheets_);
  return true;
}

std::unique_ptr<MoveTask> MoverDriver::ReadFeature(uint32_t index, XGeoVector* feature) {
  std::unique_ptr<MoveTask> task;
  if (spare_tasks_.empty()) {
    task = std::make_unique<MoveTask>();
  } else {
    task = std::move(spare_tasks_.back());
    spare_tasks_.pop_back();
    task->Reset();
  }
  task->index = index;
  task->feature = feature;
  task->geometryless = (feature->state & STATE_NO_GEOMETRY) != 0;
  task->loaded = !task->geometryless && feature->LoadGeom();
  if (!task->loaded) return task;
  const uint32_t nb_pt = feature->NbPt();
  task->points.resize(nb_pt);
  for (uint32_t i = 0; i < nb_pt; ++i)
    task->points[i] = feature->Pt(i);
  task->frame = feature->Frame();
  return task;
}

bool MoverDriver::FinishFeature(MoveTask& task) {
  const uint32_t index = task.index;
  XGeoVector* feature = task.feature;
  if (task.geometryless) {
    // Its row, in its place, without geometry (said once at the start).
    (void)writer_.WriteEmpty(feature);
    if (!WritesGood()) return false;
    ++summary_.written;
    if (settings_.after_feature) settings_.after_feature(index);
    return true;
  }
  if (!task.loaded) {
    if (InputChanged()) return false;
    // A feature that cannot be placed keeps its row, as an object without
    // geometry; earlier versions left it out. Said either way, so that it is
    // not lost unnoticed.
    if (!profile_.unloadable_written_empty) {
      err_ << "Chargement impossible de l'objet " << index << " : objet non traite\n";
      return true;
    }
    err_ << "Chargement impossible de l'objet " << index << " de " << settings_.input_file
         << " : objet ecrit vide\n";
    (void)writer_.WriteEmpty(feature);
    if (!WritesGood()) return false;
    ++summary_.written;
    if (settings_.after_feature) settings_.after_feature(index);
    return true;
  }
  if (task.log_made) {
    log_.Stream() << task.log_text;
  } else {
    WriteFeatureEntering(log_.Stream(), index);
    (void)ReportDuplicates(feature, log_.Stream(), kDuplicateTolerance, nullptr);
  }
  if (!task.parcels_loaded) {
    if (InputChanged()) return false;
    err_ << "Impossible de charger les objets parcelles pour l'objet " << index << "\n";
    err_ << task.failed_pair << "objets parcelles charges\n";
    return false;
  }

  moved_.clear();
  for (const MovedVertex& v : task.moved)
    moved_.push_back(v.position);
  if (!task.log_made) {
    WriteFeatureLeaving(log_.Stream(), index);
    if (feature->IsLoaded() && feature->NbPart() >= 1) {
      (void)ReportDuplicates(feature, log_.Stream(), kDuplicateTolerance, &moved_);
    }
  }
  // A vertex moved to no place is never written: the feature keeps its own
  // vertices, or is written as the empty object when those are not finite
  // either.
  if (profile_.non_finite_replaced && !AllFinite(moved_)) ReplaceNonFinite(index, feature);
  if (task.object_made)
    (void)writer_.WriteMade(feature, task.mif_object);
  else
    (void)writer_.Write(feature, moved_);
  for (uint32_t i = 0; i < moved_.size(); ++i)
    summary_.AddVertex(index, task.points[i], moved_[i], task.moved[i].how);
  for (const MovedVertex& v : task.moved)
    on_before_corners_ += v.how == VertexMove::kParcelVertex ? 1 : 0;
  on_after_corners_ += task.on_after_corners;
  // The few features that straddle are made again here, with their status.
  const bool straddles =
      profile_.straddling_said && StraddleCount::Straddles(task.points, task.moved, left_out_);
  if (straddles) straddling_.Add(index);
  if (task.check_made && !straddles) {
    check_.AddMade(task.check, task.points, moved_);
  } else {
    how_.clear();
    for (const MovedVertex& v : task.moved)
      how_.push_back(v.how);
    FeaturePartSizes(feature, moved_.size(), parts_);
    check_.Add(index, task.points, moved_, how_, parts_, feature->IsClosed(), straddles);
  }
  if (!WritesGood()) return false;
  feature->Unload();
  ++summary_.written;
  if (settings_.after_feature) settings_.after_feature(index);
  return true;
}

std::string MoverDriver::SheetName() const {
  return settings_.sheet_file.empty() ? "l'enveloppe des parcelles de " + settings_.parcel_file
                                      : settings_.sheet_file;
}

bool MoverDriver::TakeParcelHull() {
  hull_ = std::make_unique<ParcelHullSheet>();
  const double widen = profile_.hull_widened ? kHullSheetMargin : 0.0;
  if (!hull_->Build(PolygonPairList(parcel_class_, profile_.pair_rule), widen,
                    profile_.hull_ring_fitted)) {
    err_ << "Pas de fichier de feuilles (--f), et les paires de parcelles de "
         << settings_.parcel_file << " ne couvrent aucune surface : rien a deplacer.\n";
    return false;
  }
  sheet_class_ = hull_->Class();
  out_ << "Pas de fichier de feuilles (--f) : la feuille est l'enveloppe convexe des parcelles "
          "avant de "
       << settings_.parcel_file << " (" << hull_->VertexCount()
       << " sommets, chacun avec sa position apres)";
  if (widen > 0.0) {
    out_ << ", elargie de " << static_cast<int>(widen) << " m (";
    if (profile_.hull_ring_fitted) {
      out_ << "un sommet tous les " << static_cast<int>(kMarginSpacing)
           << " m au plus, deplace par l'ajustement lisse des vecteurs voisins)";
    } else {
      out_ << "chaque sommet deplace comme celui de l'enveloppe dont il vient)";
    }
  }
  out_ << "\n";
  return true;
}

namespace {

// Parcel vertices within this distance of a sheet vertex give the parcels'
// deformation there.
constexpr double kChainRadius = 50.0;
// Sheet vertices compared at most: a national sheet file says what it has to
// say with a sample.
constexpr std::size_t kChainSamples = 4000;

}  // namespace

bool MoverDriver::CheckChain() {
  // Only a sheet file of its own can disagree with the parcels.
  if (settings_.sheet_file.empty() || parcels_.empty()) return true;
  std::size_t sheet_vertices = 0;
  for (const XGeoVector* sheet : sheets_)
    sheet_vertices += sheet->NbPt();
  const std::size_t stride = std::max<std::size_t>(1, sheet_vertices / 2 / kChainSamples);
  std::vector<double> disagreements, spreads;
  std::vector<XPt2D> moves, before, after;
  std::vector<uint32_t> candidates;
  std::size_t seen = 0;
  for (std::size_t k = 0; k + 1 < sheets_.size(); k += 2) {
    const XGeoVector* b = sheets_[k];
    const XGeoVector* a = sheets_[k + 1];
    for (uint32_t i = 0; i < b->NbPt() && i < a->NbPt(); ++i, ++seen) {
      if (seen % stride != 0) continue;
      const XPt2D q = b->Pt(i);
      const XFrame around(q.x - kChainRadius, q.y - kChainRadius, q.x + kChainRadius,
                          q.y + kChainRadius);
      moves.clear();
      for (const std::size_t c : search_->ParcelPairs(around, candidates)) {
        before.clear();
        after.clear();
        if (!store_->Vertices(static_cast<uint32_t>(c), before, after)) continue;
        for (std::size_t j = 0; j < before.size(); ++j) {
          if (std::hypot(before[j].x - q.x, before[j].y - q.y) <= kChainRadius)
            moves.emplace_back(after[j].x - before[j].x, after[j].y - before[j].y);
        }
      }
      const XPt2D to = a->Pt(i);
      AddChainSample(XPt2D(to.x - q.x, to.y - q.y), moves, disagreements, spreads);
    }
  }
  const ChainAgreement chain = SummariseChain(disagreements, spreads);
  if (chain.Agrees()) return true;
  err_ << "Les deformations de " << settings_.parcel_file << " et de " << settings_.sheet_file
       << " ne concordent pas : leurs vecteurs different de "
       << TextFormat("%.2f", chain.disagreement) << " m (mediane sur " << chain.compared
       << " sommets de feuilles), pour une dispersion de " << TextFormat("%.2f", chain.spread)
       << " m des vecteurs des parcelles. Fichiers avant et apres inverses dans l'un des "
          "appariements, ou feuilles d'un autre appariement ? Rien n'a ete deplace.\n";
  return false;
}

bool MoverDriver::CheckNotMovedYet() {
  CornerCounts corners;
  corners.on_before = on_before_corners_;
  corners.on_after = on_after_corners_;
  if (!corners.AlreadyMoved()) return true;
  (settings_.accept_moved ? out_ : err_)
      << (settings_.accept_moved ? "Attention : " : "") << on_after_corners_ << " sommets de "
      << settings_.input_file << " sont sur des sommets de parcelles apres, " << on_before_corners_
      << " sur des sommets de parcelles avant : la couche a deja ete deplacee, ou a ete dessinee "
         "sur le nouveau plan"
      << (settings_.accept_moved
              ? " (--deplacee o : deplacee quand meme).\n"
              : ". Les fichiers de sortie restent sur le disque pour examen ; --deplacee o la "
                "deplace quand meme.\n");
  return settings_.accept_moved;
}
