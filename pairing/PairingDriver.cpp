#include "pairing/PairingDriver.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "common/OpenGeoFile.h"
#include "pairing/PairingEngine.h"
#include "xgeo/core/XError.h"
#include "xgeo/core/XText.h"
#include "xgeo/core/XWait.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

constexpr int kFailure = -1;

// Link value -> index of the after feature; byte-wise order.
using IdTable = std::map<std::string, int32_t>;

// The run as it could be typed again; the projection is not part of it.
std::string CommandLineText(const PairingSettings& s) {
  return "TarvoPairing --i " + s.before_file + " --o " + s.after_file + " --r " + s.result_name +
         " --a " + s.before_link + " --b " + s.after_link + " --w " + s.polygon_answer +
         " --alig " + TextFormat("%f", s.max_alignment_angle) + " --diff " +
         TextFormat("%f", s.max_angle_difference) + " --size " +
         TextFormat("%f", s.min_vector_size);
}

// When a link value occurs several times, the last feature wins.
IdTable BuildIdTable(const XGeoClass& after, const std::string& link) {
  IdTable table;
  const auto& features = after.Features();
  for (std::size_t i = 0; i < features.size(); ++i)
    table[features[i]->FindAttribute(link, false)] = static_cast<int32_t>(i);
  return table;
}

void PairFeatures(const XGeoClass& before, const XGeoClass& after, const IdTable& table,
                  const std::string& link, PairingEngine& engine, XError& sink, std::ostream& out) {
  const auto& features = before.Features();
  XWaitConsole wait(out);
  wait.SetRange(0, static_cast<int>(features.size()));
  wait.SetPos(1);
  for (XGeoVector* feature : features) {
    wait.StepIt();
    if ((feature->state & STATE_AVAILABLE) == 0) continue;
    const std::string key = feature->FindAttribute(link, false);
    const auto found = table.find(key);
    if (found == table.end()) {
      sink.Alert((key + " sans correspondance dans le fichier apres").c_str(), 0);
      continue;
    }
    XGeoVector* partner = after.Features()[static_cast<std::size_t>(found->second)];
    // Cleared on the first pairing: a second before feature naming the same
    // after feature is a duplicate.
    if ((partner->state & STATE_AVAILABLE) == 0) {
      sink.Alert((key + " duplique").c_str(), 0);
      continue;
    }
    partner->SetState04(false);
    engine.ProcessPair(*feature, *partner, key);
  }
}

}  // namespace

int RunPairingDriver(const PairingSettings& settings, std::ostream& out, std::ostream& err) {
  // One base per input: two files with the same folder and base name would
  // otherwise be registered as one class and see each other's features.
  XGeoBase before_base;
  XGeoBase after_base;
  const XGeoClass* before = OpenGeoFile(before_base, settings.before_file);
  if (before == nullptr) {
    err << "Ouverture impossible de " << settings.before_file << "\n";
    return kFailure;
  }
  const XGeoClass* after = OpenGeoFile(after_base, settings.after_file);
  if (after == nullptr) {
    err << "Ouverture impossible de " << settings.after_file << "\n";
    return kFailure;
  }

  // Results that could not be written would be lost: stop before any work.
  PairingEngine engine(settings.max_alignment_angle, settings.max_angle_difference,
                       settings.min_vector_size);
  if (!engine.OpenOutputs(settings.result_name, settings.write_polygons)) {
    err << "Creation impossible de " << engine.FailedOutput() << "\n";
    return kFailure;
  }
  const std::string log_name = settings.result_name + ".log";
  std::ofstream log(log_name, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!log.is_open()) {
    err << "Creation impossible de " << log_name << "\n";
    return kFailure;
  }
  AppError sink(&log);
  engine.SetSink(&sink);
  sink.Info(PAIRING_VERSION);
  sink.Info(CommandLineText(settings).c_str());

  out << "Creation de la table des identifiants"
      << "\n";
  const IdTable table = BuildIdTable(*after, settings.after_link);

  out << "Traitement"
      << "\n";
  PairFeatures(*before, *after, table, settings.before_link, engine, sink, out);

  out << "\n"
      << "Traitement termine de " << before->Features().size() << " objets"
      << "\n";
  // Locals go in reverse order: id table, sink, log, engine, then the bases
  // with every feature.
  return 0;
}
