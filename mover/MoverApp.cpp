#include "mover/MoverApp.h"

#include "common/CommandLine.h"
#include "mover/MoverDriver.h"
#include "mover/MoverLog.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

std::vector<CommandOption> MoverOptions(MoverSettings* s) {
  return {{"--p", &s->parcel_file},     {"--f", &s->sheet_file},
          {"--i", &s->input_file},      {"--o", &s->output_directory},
          {"--proj", &s->projection},   {"--compat", &s->compat_answer},
          {"--force", &s->force_answer}};
}

std::vector<CommandPrompt> MoverPrompts(MoverSettings* s) {
  return {{"Nom du fichier parcelle : ", &s->parcel_file},
          {"Nom du fichier feuille : ", &s->sheet_file},
          {"Nom du fichier a tranformer : ", &s->input_file},
          {"Nom du repertoire de sortie : ", &s->output_directory},
          {"Projection (L93, CC42, CC43, RGR92...) : ", &s->projection, ProjectionPromptCheck()}};
}

const std::vector<std::string>& MoverUsageItems() {
  static const std::vector<std::string> items = {
      "TarvoMover ",
      "\t--p fichier_parcelle ",
      "\t--f fichier_feuille ",
      "\t--i fichier_a_traiter ",
      "\t--o repertoire_resultat",
      "\t--proj projection",
      "\t--compat o",
      "\t--force o (systemes de coordonnees differents acceptes)"};
  return items;
}

bool HasRequiredSettings(const MoverSettings& s) {
  return !s.parcel_file.empty() && !s.sheet_file.empty() && !s.input_file.empty() &&
         !s.output_directory.empty();
}

}  // namespace

bool ReadMoverSettings(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                       std::ostream& err, MoverSettings* settings) {
  WriteBanner(out, "TarvoMover", kMoverVersion);
  const bool read =
      ReadSettings(args, MoverOptions(settings), MoverPrompts(settings), in, out, err);
  if (!read || !HasRequiredSettings(*settings)) {
    WriteUsage(out, MoverUsageItems(), XProjectionProgram::Mover);
    return false;
  }
  settings->compat = IsYesAnswer(settings->compat_answer);
  settings->force = IsYesAnswer(settings->force_answer);
  return ApplyProjectionName(settings->projection, err);
}

int RunMover(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
  MoverSettings settings;
  if (!ReadMoverSettings(args, in, out, err, &settings)) return USAGE_EXIT_STATUS;
  MoverDriver driver(settings, out, err);
  return driver.Run();
}
