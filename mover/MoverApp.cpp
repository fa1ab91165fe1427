// SPDX-License-Identifier: MIT
#include "mover/MoverApp.h"

#include <string>
#include <vector>

#include "common/CommandLine.h"
#include "common/ParallelRanges.h"
#include "common/RunReport.h"
#include "mover/MoverDriver.h"
#include "mover/MoverLog.h"
#include "mover/MoverParts.h"
#include "mover/MoverProfile.h"
#include "xgeo/projections/XProjectionCatalog.h"

// Turns a command line into a run of the mover and gives its exit status. The option table and the
// prompts hold pointers into one MoverSettings, so parsing fills the settings directly, mostly as
// raw text. ReadMoverSettings then checks that nothing needed is missing and converts the answers
// to flags, counts and the projection. RunMover hands the result either to the merge of earlier
// parts or to a MoverDriver, and closes the run report whichever way things ended. The settings
// must stay alive as long as a table built from them is in use.
std::vector<CommandOption> MoverOptions(MoverSettings* s) {
  return {{"--p", &s->parcel_file},
          {"--f", &s->sheet_file},
          {"--i", &s->input_file},
          {"--o", &s->output_directory},
          {"--proj", &s->projection},
          {"--compat", &s->compat_answer},
          {"--force", &s->force_answer},
          {"--threads", &s->threads_answer},
          {"--part", &s->part_answer},
          {"--fusion", &s->merge_answer},
          {"--reprojeter", &s->reproject_answer},
          {"--format", &s->format},
          {"--base", &s->database},
          {"--quiet", &s->quiet, "-q"},
          {"--deplacee", &s->moved_answer},
          {"--tronque", &s->reading.short_answer},
          {"--bilan", &s->report_file}};
}

namespace {

// The prompts point at the same fields as the option table, so a typed answer and an option end up
// in the same place. Settings without a prompt can be given by option alone.
std::vector<CommandPrompt> MoverPrompts(MoverSettings* s) {
  return {{"Nom du fichier parcelle : ", &s->parcel_file},
          {"Nom du fichier feuille : ", &s->sheet_file},
          {"Nom du fichier a tranformer : ", &s->input_file},
          {"Nom du repertoire de sortie : ", &s->output_directory},
          {"Projection (L93, CC42, CC43, RGR92...) : ", &s->projection, ProjectionPromptCheck()}};
}

const std::vector<std::string>& MoverUsageItems() {
  // Built at the first call and kept until the program ends, so the address put in ProgramText
  // stays valid.
  static const std::vector<std::string> items = {
      "TarvoMover ",
      "\t--p fichier_parcelle ",
      "\t--f fichier_feuille ",
      "\t--i fichier_a_traiter ",
      "\t--o repertoire_resultat",
      "\t--proj projection",
      "\t--compat o",
      "\t--force o (systemes de coordonnees differents acceptes)",
      "\t--threads nombre_de_fils (0 : tous les coeurs)",
      "\t--part k/N (seulement la partie k sur N des objets)",
      "\t--fusion N --o repertoire_resultat (reunit les N parties)",
      "\t--deplacee o (couche deja deplacee ou dessinee sur le nouveau plan acceptee)",
      kShortShapefileUsage,
      "\t--reprojeter o (entrees d'un autre systeme reprojetees dans celui de --proj, L93 par "
      "defaut)",
      "\t--format MIF|GPKG|\"ESRI Shapefile\"|GeoJSON|FlatGeobuf|PostgreSQL (format du resultat ; "
      "MIF par defaut pour les entrees shapefile et MIF, sinon celui de l'entree)",
      "\t--base \"PG:dbname=base\" (base du resultat pour --format PostgreSQL)",
      kLayerUsage,
      "\t--quiet, -q (ni progression ni bilan a l'ecran)",
      "\t--bilan fichier.json (bilan du traitement, lisible par un programme)",
      "\t--help, -h (cette aide) ; --version"};
  return items;
}

// The options of the settings a run needs that were left out.
std::vector<std::string> MissingSettings(const MoverSettings& s) {
  std::vector<std::string> missing;
  // A merge works on parts already written, so it needs the output folder alone: with --fusion 4
  // --o res nothing is missing, while without --fusion the inputs are asked for too.
  const bool merge = !s.merge_answer.empty();
  if (!merge && s.parcel_file.empty()) missing.push_back("--p");
  // Without a sheet file the parcel pairs give the sheet, unless the run
  // reproduces earlier versions, which needed one.
  if (!merge && s.sheet_file.empty() && !MakeMoverProfile(s).sheets_from_parcels)
    missing.push_back("--f (sous --compat o)");
  if (!merge && s.input_file.empty()) missing.push_back("--i");
  if (s.output_directory.empty()) missing.push_back("--o");
  return missing;
}

// The thread count, the part and the merge; false, with the reason on err,
// for a value that means nothing.
bool ReadRunShape(MoverSettings& s, std::ostream& err) {
  const int threads = ThreadCountOf(s.threads_answer);
  // A negative count marks an unusable answer. It has to be caught before the cast below, which
  // would turn -1 into a huge unsigned number.
  if (threads < 0) {
    err << "Nombre de fils incorrect pour --threads : " << s.threads_answer << "\n";
    return false;
  }
  s.threads = static_cast<unsigned>(threads);
  // An empty answer is not parsed, so part and part_count keep their defaults and the whole layer
  // is processed.
  if (!s.part_answer.empty() && !ParsePart(s.part_answer, s.part, s.part_count)) {
    err << "Partie invalide : " << s.part_answer << " (attendu k/N, 1 <= k <= N)\n";
    return false;
  }
  // merge_count is filled only when --fusion was given; RunMover chooses the merge by testing it
  // against zero.
  if (!s.merge_answer.empty() && !ParsePartCount(s.merge_answer, s.merge_count)) {
    err << "Nombre de parties invalide : " << s.merge_answer << "\n";
    return false;
  }
  return true;
}

}  // namespace

bool ReadMoverSettings(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                       std::ostream& err, MoverSettings* settings, int* status) {
  int ignored = 0;
  // Bound to a local when the caller passes no status, so the code below can assign it without
  // testing the pointer.
  int& exit_status = status != nullptr ? *status : ignored;
  // Set first, so that each early return for a mistake already carries the usage status. It is
  // also what a successful return leaves behind, until RunMover replaces it with the status of the
  // run.
  exit_status = USAGE_EXIT_STATUS;
  const ProgramText program{"TarvoMover", kMoverVersion, &MoverUsageItems(),
                            XProjectionProgram::Mover};
  const CommandLineAction action = StartProgram(
      program, args, MoverOptions(settings), MoverPrompts(settings), settings->quiet, in, out, err);
  // Any action but Run ends the program here, with the status that belongs to that action rather
  // than the usage one.
  if (action != CommandLineAction::Run) {
    exit_status = ExitStatusOf(action);
    return false;
  }
  // Tested only after StartProgram, once both options and prompts have had their chance to fill
  // the settings.
  const std::vector<std::string> missing = MissingSettings(*settings);
  if (!missing.empty()) {
    ReportMissingOptions(args, missing, err);
    WriteUsage(out, MoverUsageItems(), XProjectionProgram::Mover);
    return false;
  }
  settings->force = IsYesAnswer(settings->force_answer);
  settings->accept_moved = IsYesAnswer(settings->moved_answer);
  settings->reproject = IsYesAnswer(settings->reproject_answer);
  settings->reading.short_shapefiles = IsYesAnswer(settings->reading.short_answer);
  if (!ReadRunShape(*settings, err)) return false;
  // Comes last and decides the result: a projection name that is refused ends the program with the
  // usage status.
  return ApplyProjectionName(settings->projection, err);
}

int RunMover(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
  MoverSettings settings;
  RunReport report("TarvoMover", kMoverVersion, args);
  int status = USAGE_EXIT_STATUS;
  bool ran = false;
  {
    // The inner block ends the life of this stream before the report is finished; the last call
    // below therefore writes to err directly.
    ReportedStream errors(err, report);
    if (ReadMoverSettings(args, in, out, errors, &settings, &status)) {
      // The report is declared outside the block, so this pointer stays valid for the driver's
      // whole life.
      settings.report = &report;
      // A quiet run says nothing on out: neither progress nor summary.
      DiscardStream quiet;
      // Refers to quiet or out without copying, so quiet is declared in this scope, where it
      // outlives the driver. Errors go through their own stream and are still shown.
      std::ostream& console = settings.quiet ? quiet : out;
      if (settings.merge_count > 0) {
        status = MergeParts(settings.output_directory, settings.merge_count, console, errors);
      } else {
        MoverDriver driver(settings, console, errors);
        status = driver.Run();
      }
      // Set whatever the status, to tell a run that started and failed from one that ended while
      // its settings were read.
      ran = true;
    }
  }
  // Reached on every return path, including help and bad options.
  return FinishRunReport(report, settings.report_file, MoverOptions(&settings),
                         {settings.parcel_file, settings.sheet_file, settings.input_file}, ran,
                         status, err);
}
