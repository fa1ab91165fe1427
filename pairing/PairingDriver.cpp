// SPDX-License-Identifier: MIT
#include "pairing/PairingDriver.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "common/InputReading.h"
#include "common/InputSystems.h"
#include "common/MifMidOutput.h"
#include "common/OpenGeoFile.h"
#include "common/OutputFile.h"
#include "common/OutputGuard.h"
#include "common/RunLock.h"
#include "common/RunReport.h"
#include "common/StopSignals.h"
#include "pairing/DeformationOutputs.h"
#include "pairing/LinkAttribute.h"
#include "pairing/PairBatch.h"
#include "pairing/PairingCheckLayer.h"
#include "pairing/PairingEngine.h"
#include "pairing/PairingLayers.h"
#include "pairing/PairingSummary.h"
#include "xgeo/core/XError.h"
#include "xgeo/core/XText.h"
#include "xgeo/core/XWait.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

constexpr int kFailure = -1;

// Link value -> index of the after feature. Only looked up, never walked:
// hashed, since the after file may list the parcels in any order.
using IdTable = std::unordered_map<std::string, int32_t>;

// The run as it could be typed again; the projection is not part of it.
std::string CommandLineText(const PairingSettings& s) {
  return "TarvoPairing --i " + s.before_file + " --o " + s.after_file + " --r " + s.result_name +
         " --a " + s.before_link + " --b " + s.after_link + " --w " + s.polygon_answer +
         " --alig " + TextFormat("%f", s.max_alignment_angle) + " --diff " +
         TextFormat("%f", s.max_angle_difference) + " --size " +
         TextFormat("%f", s.min_vector_size);
}

// When a link value occurs several times, the last feature wins; the
// indices of the others, in file order, go to shadowed. Unless blank keys
// pair, a feature with a blank link value is left out, and counted.
IdTable BuildIdTable(const std::vector<std::string>& keys, bool blank_keys_pair,
                     std::vector<std::size_t>& shadowed, std::size_t& keyless) {
  IdTable table;
  table.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!blank_keys_pair && IsBlankLinkValue(keys[i])) {
      ++keyless;
      continue;
    }
    const auto [entry, inserted] = table.try_emplace(keys[i], static_cast<int32_t>(i));
    if (inserted) continue;
    shadowed.push_back(static_cast<std::size_t>(entry->second));
    entry->second = static_cast<int32_t>(i);
  }
  std::sort(shadowed.begin(), shadowed.end());
  return table;
}

// After parcels no before parcel can reach: another after parcel further
// down has the same key. Named in the log and the check layer.
void ReportShadowed(const std::vector<std::size_t>& shadowed, const std::vector<std::string>& keys,
                    const XGeoClass& after, XError& sink, PairingCheckLayer& check) {
  for (const std::size_t i : shadowed) {
    sink.Alert((keys[i] + " duplique dans le fichier apres").c_str(), 0);
    check.AddShadowed(keys[i], after.Features()[i]->Frame());
  }
}

// The file whose write failed, empty while every output is whole.
std::string FailedWrite(PairingEngine& engine, const OutputFile& log, PairingCheckLayer& check) {
  if (!engine.Outputs().Good()) return engine.Outputs().FailedOutput();
  if (!log.Good()) return log.FinalPath();
  if (!check.Good()) return check.FailedPath();
  return std::string();
}

// Pairs the features; stops at the first failed write and returns the file.
// A blank link value names no parcel: such a before parcel is named and left
// out, unless blank keys pair (as in earlier versions).
std::string PairFeatures(const XGeoClass& before, const std::vector<std::string>& before_keys,
                         bool blank_keys_pair, const XGeoClass& after, const IdTable& table,
                         PairingEngine& engine, PairBatch& batch, PairingSummary& summary,
                         const OutputFile& log, PairingCheckLayer& check, std::ostream& out,
                         const std::function<void(std::size_t)>& after_parcel,
                         std::size_t& stopped_after) {
  const auto& features = before.Features();
  XWaitConsole wait(out);
  wait.SetRange(0, static_cast<int>(features.size()));
  wait.SetPos(1);
  for (std::size_t i = 0; i < features.size(); ++i) {
    XGeoVector* feature = features[i];
    wait.StepIt();
    if ((feature->state & STATE_AVAILABLE) == 0) continue;
    const std::string& key = before_keys[i];
    if (!blank_keys_pair && IsBlankLinkValue(key)) {
      batch.AddAlert("Parcelle " + std::to_string(i + 1) +
                     " sans valeur de lien dans le fichier avant");
      check.AddKeyless(feature, key);
      ++summary.before_keyless;
      continue;
    }
    const auto found = table.find(key);
    if (found == table.end()) {
      batch.AddAlert(key + " sans correspondance dans le fichier apres");
      check.AddUnpaired(feature, key);
      ++summary.unpaired;
      continue;
    }
    XGeoVector* partner = after.Features()[static_cast<std::size_t>(found->second)];
    // Cleared on the first pairing: a second before feature naming the same
    // after feature is a duplicate.
    if ((partner->state & STATE_AVAILABLE) == 0) {
      batch.AddAlert(key + " duplique");
      check.AddDuplicate(key, feature->Frame());
      ++summary.duplicated;
      continue;
    }
    partner->SetState04(false);
    check.NoteParcel(feature->Frame(), static_cast<std::size_t>(found->second));
    batch.AddPair(*feature, *partner, key);
    ++summary.paired;
    const std::string failed = FailedWrite(engine, log, check);
    if (!failed.empty()) return failed;
    if (after_parcel) after_parcel(i + 1);
    // Ctrl+C or SIGTERM: the parcels in hand are paired and written, then
    // the run stops.
    if (StopSignals::Received() != 0) {
      stopped_after = i + 1;
      break;
    }
  }
  batch.Flush();
  return FailedWrite(engine, log, check);
}

// The ground both layers cover, from their features' frames.
XFrame LayersExtent(const std::vector<const XGeoClass*>& layers) {
  XFrame extent;
  for (const XGeoClass* layer : layers) {
    for (const XGeoVector* feature : layer->Features())
      extent += feature->Frame();
  }
  return extent;
}

// Every parcel of the layers has one outer ring: their polygon pairs are
// single polygons.
bool AllSingle(const std::vector<const XGeoClass*>& layers) {
  for (const XGeoClass* layer : layers) {
    for (XGeoVector* feature : layer->Features())
      if (!IsSingleFeature(*feature)) return false;
  }
  return true;
}

// Every output of the run, the log last.
std::vector<OutputFile*> RunFiles(PairingEngine& engine, PairingCheckLayer& check,
                                  DeformationOutputs& deformation, OutputFile& log) {
  std::vector<OutputFile*> files = engine.Outputs().Files();
  check.AddFilesTo(files);
  deformation.AddFilesTo(files);
  files.push_back(&log);
  return files;
}

// A stopped run: what was written stays under the temporary names, each
// file whole (the check layer's collection closed), the previous results in
// place; -1.
int StopRun(int signal_number, const std::string& when, PairingEngine& engine,
            PairingCheckLayer& check, DeformationOutputs& deformation, OutputFile& log,
            std::ostream& err) {
  (void)check.Finish();
  for (OutputFile* file : RunFiles(engine, check, deformation, log))
    (void)file->Close();
  err << "\nArret demande (signal " << signal_number << ") " << when << "\n";
  const std::string partial = PartialFilesMessage(RunFiles(engine, check, deformation, log));
  if (!partial.empty()) err << partial << "\n";
  return kFailure;
}

// The polygon pairs written so far, pushed to their temporary files so that
// they can be read back as the mover will read them: the MIF's temporary
// path, empty when a push failed or the run writes no pairs.
std::string FlushedPolygonFile(PairingEngine& engine, const std::string& result_name) {
  const std::string mif = result_name + "_poly.mif";
  const std::string mid = result_name + "_poly.mid";
  std::string written;
  for (OutputFile* file : engine.Outputs().Files()) {
    if (file->FinalPath() != mif && file->FinalPath() != mid) continue;
    if (!file->Flush()) return std::string();
    if (file->FinalPath() == mif) written = file->TemporaryPath();
  }
  return written;
}

// The deformation in the forms other tools apply, from the polygon pairs,
// made on a thread of its own while the picture is drawn and the vectors
// and polygons go to the disk.
class DeformationTask {
 public:
  DeformationTask() = default;
  DeformationTask(const DeformationTask&) = delete;
  DeformationTask& operator=(const DeformationTask&) = delete;
  ~DeformationTask() { Join(); }

  // Pushes the polygon pairs to their file and starts reading them back.
  // On one thread, when the files share a capacity (charged in the files'
  // order) or when the system gives no thread, Wait makes it.
  void Start(PairingEngine& engine, const std::string& result_name, std::size_t threads,
             bool shared_capacity, DeformationOutputs& deformation) {
    if (!deformation.IsOpen()) return;
    const std::string polygons = FlushedPolygonFile(engine, result_name);
    if (polygons.empty()) {
      failed_ = result_name + "_poly.mif";
      return;
    }
    make_ = [this, polygons, threads, &deformation] {
      if (!deformation.Write(polygons, XGeoPref::Projection, PAIRING_VERSION, threads))
        failed_ = deformation.FailedPath();
    };
    if (threads < 2 || shared_capacity) return;
    try {
      thread_ = std::thread(make_);
      make_ = nullptr;
    } catch (const std::system_error&) {
      // Made by Wait on this thread.
    }
  }
  // Waits for a deformation started on its thread, never making one: a
  // stopped run writes no more.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  // The deformation made: the file that failed, empty on success or when
  // the run writes none.
  std::string Wait() {
    Join();
    if (make_) {
      const std::function<void()> make = std::move(make_);
      make_ = nullptr;
      make();
    }
    return failed_;
  }

 private:
  std::function<void()> make_;
  std::thread thread_;
  std::string failed_;
};

// Writes the warnings to the log, then puts every output under its final
// name. Returns the file that failed, empty on success.
std::string FinishOutputs(PairingEngine& engine, const std::vector<std::string>& warnings,
                          XError& sink, PairingCheckLayer& check, DeformationOutputs& deformation,
                          OutputFile& log, PairingLayerWriter& layers, const OutputFormat& format,
                          std::size_t threads, std::ostream& err) {
  for (const std::string& line : warnings)
    sink.Alert(line.c_str(), 0);
  if (!check.Finish()) return check.FailedPath();
  if (format.IsMif()) return CommitOutputs(RunFiles(engine, check, deformation, log), threads);
  std::string message;
  std::vector<std::string> temporaries;
  for (OutputFile* file : engine.Outputs().Files()) {
    (void)file->Close();
    temporaries.push_back(file->TemporaryPath());
  }
  const std::string failed = layers.Finish(temporaries, message);
  if (!failed.empty()) {
    err << "Ecriture impossible de " << failed << " : " << message << "\n";
    return failed;
  }
  // The vectors and polygons are in place: the rest of the run's files.
  std::vector<OutputFile*> files = RunFiles(engine, check, deformation, log);
  const std::vector<OutputFile*> engine_files = engine.Outputs().Files();
  files.erase(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(engine_files.size()));
  return CommitOutputs(files, threads);
}

// The link values of one input, read once; empty when its table cannot
// give any (the reason is on err).
bool ReadKeys(const XGeoClass& cls, const std::string& path, const std::string& link,
              std::vector<std::string>& keys, std::ostream& out, std::ostream& err) {
  const std::string attribute = ResolveLinkAttribute(cls, path, link, out, err);
  if (attribute.empty()) return false;
  keys = ReadLinkValues(cls.Features(), attribute);
  return HasLinkValues(keys, path, attribute, err);
}

// Before and after layers that do not overlay (another projection, another
// place) still pair by key, with vectors of kilometres: the median tells.
bool Plausible(const PairingSummary& summary, double limit, std::ostream& err) {
  constexpr double kMedian = 0.5;
  const double median = LengthQuantile(summary.lengths, kMedian);
  if (!(median > limit)) return true;
  err << "Les vecteurs de deformation ont une longueur mediane de " << TextFormat("%.3f", median)
      << " m, au-dela de la limite de " << TextFormat("%g", limit)
      << " m (--maxvec) : les fichiers avant et apres ne se superposent pas (systemes de "
         "coordonnees differents ?). Les fichiers de sortie restent sur le disque pour examen.\n";
  return false;
}

// Link values of the before file that none of the after file matches (another
// attribute, another coding of the same one) pair nothing: a run without a
// single pair is a mistake, not a result.
bool PairedAny(const PairingSummary& summary, const PairingSettings& s, std::ostream& err) {
  if (summary.paired > 0 || summary.unpaired == 0) return true;
  err << "Aucune parcelle appariee : aucune valeur de l'attribut lien " << s.before_link << " de "
      << s.before_file << " ne se retrouve dans l'attribut lien " << s.after_link << " de "
      << s.after_file << ". Les fichiers de sortie restent sur le disque pour examen.\n";
  return false;
}

// A pairing whose polygon pairs are mostly damaged or empty moves nothing:
// the mover would skip them and leave the layer to the sheets alone.
bool MostlyPaired(const std::vector<ParcelOutcome>& outcomes, const PairingSettings& s,
                  std::ostream& err) {
  std::size_t left_out = 0;
  for (const ParcelOutcome& outcome : outcomes)
    left_out += outcome.status == ParcelStatus::kPaired ? 0 : 1;
  if (outcomes.empty() || !(left_out * 2 > outcomes.size())) return true;
  err << "La plupart des parcelles appariees sont ecartees : " << left_out << " sur "
      << outcomes.size()
      << " sont endommagees ou sans points homologues et ne deplaceront rien (le journal "
      << s.result_name
      << ".log en donne les raisons). Les fichiers de sortie restent sur le disque pour examen.\n";
  return false;
}

// A parcel that cannot be read would pair with nothing, and its partner's
// neighbours would be judged without it: the input is to be mended first.
bool ParcelsReadable(const XGeoClass& parcels, const std::string& path, std::ostream& err) {
  const int64_t unreadable = FirstUnreadableFeature(parcels);
  if (unreadable < 0) return true;
  err << UnreadableFeatureMessage(path, unreadable,
                                  "chaque parcelle avant et apres doit se lire entiere. Rien n'a "
                                  "ete apparie.")
      << "\n";
  return false;
}

// A quarter or more of either layer without a partner: an after layer of a
// part of the place only, or another link attribute. On standard error, as
// every warning: -q hides the output only.
void WarnCoverage(std::size_t before_count, std::size_t before_alone, std::size_t after_count,
                  std::size_t after_alone, std::ostream& err) {
  const auto warn = [&err](std::size_t alone, std::size_t count, const char* side,
                           const char* other) {
    if (!(alone * 4 > count)) return;
    err << "Attention : " << alone << " des " << count << " parcelles " << side << " ("
        << TextFormat("%.0f", 100.0 * static_cast<double>(alone) / static_cast<double>(count))
        << " %) n'ont pas de partenaire dans le fichier " << other
        << " : les fichiers ne couvrent pas le meme territoire ?\n";
  };
  warn(before_alone, before_count, "avant", "apres");
  warn(after_alone, after_count, "apres", "avant");
}

}  // namespace

int RunPairingDriver(const PairingSettings& settings, std::ostream& out, std::ostream& err) {
  return RunPairingDriver(settings, MakePairingProfile(settings), out, err);
}

int RunPairingDriver(const PairingSettings& settings, const PairingProfile& profile,
                     std::ostream& out, std::ostream& err) {
  // This run's temporary names, which no other run takes.
  OutputFile::StartRun();
  // One base per input: two files with the same folder and base name would
  // otherwise be registered as one class and see each other's features.
  XGeoBase before_base;
  XGeoBase after_base;
  PrepareInputBase(before_base, settings.reading);
  PrepareInputBase(after_base, settings.reading);
  const int32_t reproject_to = settings.reproject ? XGeoPref::Projection : -1;
  const OpenedInput before_input =
      OpenGeoInput(before_base, settings.before_file, reproject_to, out);
  const XGeoClass* before = before_input.cls;
  if (!before_base.OpenProblem().empty()) err << before_base.OpenProblem() << "\n";
  if (before == nullptr) {
    err << before_input.message << "\n";
    return kFailure;
  }
  if (settings.report != nullptr)
    settings.report->AddInput("avant", settings.before_file, OpenedFileCharset(before_base));
  const OpenedInput after_input = OpenGeoInput(after_base, settings.after_file, reproject_to, out);
  const XGeoClass* after = after_input.cls;
  if (!after_base.OpenProblem().empty()) err << after_base.OpenProblem() << "\n";
  if (after == nullptr) {
    err << after_input.message << "\n";
    return kFailure;
  }
  if (settings.report != nullptr)
    settings.report->AddInput("apres", settings.after_file, OpenedFileCharset(after_base));

  std::vector<std::string> before_keys;
  std::vector<std::string> after_keys;
  if (!ReadKeys(*before, settings.before_file, settings.before_link, before_keys, out, err) ||
      !ReadKeys(*after, settings.after_file, settings.after_link, after_keys, out, err))
    return kFailure;
  if (profile.unreadable_parcels_refused && (!ParcelsReadable(*before, settings.before_file, err) ||
                                             !ParcelsReadable(*after, settings.after_file, err)))
    return kFailure;

  const std::vector<std::string> inputs = {InputDataset(settings.before_file),
                                           InputDataset(settings.after_file)};
  const int32_t given =
      settings.projection.empty() && !settings.reproject ? -1 : XGeoPref::Projection;
  const int32_t projection = ChooseRunProjection(
      {{settings.before_file, before_input.system}, {settings.after_file, after_input.system}},
      given, settings.force, out, err);
  if (projection < 0) return kFailure;
  XGeoPref::Projection = projection;
  OutputFormat format;
  std::string format_message;
  if (!ChooseOutputFormat(settings.format, !profile.other_formats, settings.before_file,
                          &before_base, format, format_message)) {
    err << format_message << "\n";
    return kFailure;
  }
  if (format.IsDatabase() && settings.database.empty()) {
    err << "Le format " << settings.format
        << " demande la base du resultat : --base \"PG:dbname=...\"\n";
    return kFailure;
  }
  const std::string& r = settings.result_name;
  std::vector<std::string> outputs = {r + "_vec.mif",        r + "_vec.mid", r + "_poly.mif",
                                      r + "_poly.mid",       r + ".log",     CheckLayer::PathFor(r),
                                      SvgPicture::PathFor(r)};
  if (!format.IsDatabase()) {
    outputs.push_back(LayerOutput::PathFor(format, r + "_vec"));
    outputs.push_back(LayerOutput::PathFor(format, r + "_poly"));
  }
  for (const std::string& path : DeformationOutputs::PathsFor(r))
    outputs.push_back(path);
  outputs.push_back(RunLock::PathFor(r));
  if (!OutputsSpareInputs(outputs, inputs, err)) return kFailure;
  WarnBackslashPath("--r", r, err);

  // A result name in a folder that does not exist yet: the folder is made,
  // as the mover makes its output folder.
  const std::string result_folder = std::filesystem::path(r).parent_path().string();
  if (profile.result_folder_made && !result_folder.empty() &&
      !EnsureOutputFolder(result_folder, out, err))
    return kFailure;
  // One run at a time into these outputs: two would rename each other's
  // files over their results. Without the folder nothing can be written,
  // which opening the outputs says.
  // From the first output made to the last renamed, Ctrl+C and SIGTERM stop
  // the run at a safe point rather than ending the process over half
  // written files and its lock.
  const StopSignals stop;
  RunLock lock;
  std::error_code folder_error;
  if (std::filesystem::is_directory(result_folder.empty() ? "." : result_folder, folder_error) &&
      !lock.Take(RunLock::PathFor(r), err))
    return kFailure;

  // Results that could not be written would be lost: stop before any work.
  // Every output is written under a temporary name and renamed at the end
  // of a complete run, so that a failed run leaves the previous results.
  const PairingThresholds thresholds = {settings.max_alignment_angle, settings.max_angle_difference,
                                        settings.min_vector_size};
  PairingEngine engine(thresholds, profile, static_cast<std::size_t>(settings.threads));
  MifOutputOptions options;
  options.projection = XGeoPref::Projection;
  options.protection = profile.mid_protection;
  options.capacity = settings.output_capacity;
  // The link values written come from the before table, in its charset.
  if (profile.declared_charset) options.charset = OpenedFileCharset(before_base);
  if (!engine.OpenOutputs(settings.result_name, settings.write_polygons, options)) {
    err << "Creation impossible de " << engine.Outputs().FailedOutput() << "\n";
    return kFailure;
  }
  // The layers of another format are written from the records as they
  // come, beside the MIF/MID files the other outputs are made from.
  PairingLayerWriter layers;
  std::string layer_message;
  if (!format.IsMif() &&
      !layers.Open(engine.Outputs().LayerTargets(), format, settings.database,
                   ProjectionEpsgCode(XGeoPref::Projection), engine.Outputs().RecordCharset(),
                   AllSingle({before, after}), layer_message)) {
    err << "Creation impossible de " << layers.FailedPath() << " : " << layer_message << "\n";
    return kFailure;
  }
  if (layers.IsOpen()) engine.Outputs().FeedLayers(layers);
  OutputFile log;
  if (!log.Open(settings.result_name + ".log", settings.output_capacity)) {
    err << "Creation impossible de " << log.FinalPath() << "\n";
    return kFailure;
  }
  PairingCheckLayer check;
  if (profile.check_layer &&
      !check.Open(settings.result_name, XGeoPref::Projection, OpenedFileCharset(before_base),
                  LayersExtent({before, after}), settings.output_capacity)) {
    err << "Creation impossible de " << check.FailedPath() << "\n";
    return kFailure;
  }
  // The deformation for other tools comes from the polygon pairs.
  DeformationOutputs deformation;
  if (profile.deformation_files && settings.write_polygons &&
      !deformation.Open(settings.result_name, settings.output_capacity)) {
    err << "Creation impossible de " << deformation.FailedPath() << "\n";
    return kFailure;
  }
  const std::string leftovers =
      LeftoverFilesMessage(RunFiles(engine, check, deformation, log), inputs);
  if (!leftovers.empty()) err << leftovers << "\n";
  PairingSummary summary;
  CountingLog sink(&log.Stream(), &summary);
  sink.SetEscaped(profile.log_escaped);
  engine.SetSink(&sink);
  engine.SetVectorObserver([&summary, &check](const WrittenVector& v) {
    summary.AddVector(v.length, v.key);
    check.AddVector(v);
  });
  engine.SetParcelObserver([&check](const ParcelOutcome& outcome) { check.AddOutcome(outcome); });
  engine.ReserveParcels(before->Features().size());
  check.SetThreads(static_cast<std::size_t>(settings.threads));
  sink.Info(PAIRING_VERSION);
  sink.Info(CommandLineText(settings).c_str());

  out << "Creation de la table des identifiants"
      << "\n";
  std::vector<std::size_t> shadowed;
  const IdTable table =
      BuildIdTable(after_keys, profile.blank_keys_pair, shadowed, summary.after_keyless);
  summary.after_duplicated = shadowed.size();
  if (profile.shadowed_named) ReportShadowed(shadowed, after_keys, *after, sink, check);

  out << "Traitement"
      << "\n";
  // The headers and the log's first lines may already have filled the disk.
  std::string failed = FailedWrite(engine, log, check);
  std::size_t stopped_after = 0;
  DeformationTask making;
  if (failed.empty()) {
    PairBatch batch(engine, sink, static_cast<std::size_t>(settings.threads));
    failed = PairFeatures(*before, before_keys, profile.blank_keys_pair, *after, table, engine,
                          batch, summary, log, check, out, settings.after_parcel, stopped_after);
  }
  if (failed.empty() && stopped_after > 0)
    return StopRun(StopSignals::Received(), "apres la parcelle " + std::to_string(stopped_after),
                   engine, check, deformation, log, err);
  // Parcels held back (damage checks, deferred output) are written now.
  if (failed.empty()) {
    engine.FinishRun();
    for (const ParcelOutcome& outcome : engine.Outcomes())
      summary.damaged += outcome.status == ParcelStatus::kDamaged ? 1 : 0;
    for (const GroupReport& report : engine.GroupReports()) {
      (report.zone ? summary.zones : summary.boundaries).push_back(report.message);
      check.AddGroup(report);
    }
    making.Start(engine, settings.result_name, static_cast<std::size_t>(settings.threads),
                 settings.output_capacity != nullptr, deformation);
    check.DrawParcels(*after);
    failed = FailedWrite(engine, log, check);
    if (settings.after_checks) settings.after_checks();
  }
  // The held parcels' checks may take most of a large run: a stop asked
  // meanwhile ends it before anything replaces the previous results.
  if (failed.empty() && StopSignals::Received() != 0) {
    making.Join();
    return StopRun(StopSignals::Received(), "pendant les controles des parcelles", engine, check,
                   deformation, log, err);
  }
  // The layers of another format have their last records; the vectors and
  // polygons are whole and go to the disk while the deformation is made.
  engine.Outputs().EndLayers();
  if (failed.empty())
    (void)CloseOutputs(engine.Outputs().Files(), static_cast<std::size_t>(settings.threads));
  if (failed.empty())
    failed = making.Wait();
  else
    making.Join();
  const std::vector<std::string> warnings = engine.Outputs().Warnings();
  // A read that failed for that reason passed for a parcel that cannot be
  // loaded: nothing of this run replaces the previous results.
  const std::string changed =
      failed.empty() ? ChangedInputMessage({&before_base, &after_base}) : std::string();
  if (failed.empty() && changed.empty())
    failed = FinishOutputs(engine, warnings, sink, check, deformation, log, layers, format,
                           static_cast<std::size_t>(settings.threads), err);
  if (!failed.empty() || !changed.empty()) {
    err << (changed.empty() ? WriteFailureMessage(failed) : changed) << "\n";
    // The previous results are still in place; say where this run's are.
    const std::string partial = PartialFilesMessage(RunFiles(engine, check, deformation, log));
    if (!partial.empty()) err << partial << "\n";
    return kFailure;
  }

  out << "\n"
      << "Traitement termine de " << before->Features().size() << " objets"
      << "\n";
  for (const std::string& line : warnings)
    out << line << "\n";
  WritePairingSummary(summary, out);
  if (settings.report != nullptr) {
    settings.report->AddOutputs(RunFiles(engine, check, deformation, log));
    ReportPairingSummary(summary, before->Features().size(), engine.Outcomes(), *settings.report);
  }
  if (deformation.IsOpen() && deformation.TileCount() <= 1)
    out << "Deformation pour PROJ, QGIS et GDAL (_tinshift.json, .points, _gcp.txt) : "
        << deformation.PointCount() << " points homologues, " << deformation.TriangleCount()
        << " triangles\n";
  // PROJ refuses a triangulation file over 10 Mo.
  if (deformation.IsOpen() && deformation.TileCount() > 1)
    out << "Deformation pour PROJ, QGIS et GDAL (_tinshift_<n>.json, _tinshift_tuiles.geojson, "
           ".points, _gcp.txt) : "
        << deformation.PointCount() << " points homologues, " << deformation.TriangleCount()
        << " triangles en " << deformation.TileCount() << " tuiles de 10 Mo au plus\n";
  // Nothing paired at all is the error, which says more than a share.
  if (!PairedAny(summary, settings, err)) return kFailure;
  // A before layer without a parcel pairs nothing and ends well: the mover
  // would then move by the sheets alone.
  if (profile.coverage_warning && before->Features().empty())
    err << "Attention : " << settings.before_file << " ne contient aucune parcelle : rien n'est "
        << "apparie\n";
  if (profile.coverage_warning && !before->Features().empty() && !after->Features().empty()) {
    const std::size_t after_count = after->Features().size();
    const std::size_t after_claimed =
        summary.paired + summary.after_duplicated + summary.after_keyless;
    WarnCoverage(before->Features().size(), summary.unpaired, after_count,
                 after_count > after_claimed ? after_count - after_claimed : 0, err);
  }
  if (!Plausible(summary, settings.max_median_vector, err)) return kFailure;
  if (profile.mostly_paired_required && !MostlyPaired(engine.Outcomes(), settings, err))
    return kFailure;
  // Locals go in reverse order: id table, sink, log, engine, then the bases
  // with every feature.
  return 0;
}
