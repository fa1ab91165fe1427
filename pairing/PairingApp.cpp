// SPDX-License-Identifier: MIT
#include "pairing/PairingApp.h"

#include <cmath>
#include <utility>
#include <vector>

#include "common/CommandLine.h"
#include "common/ParallelRanges.h"
#include "common/RunReport.h"
#include "pairing/PairingDriver.h"
#include "xgeo/core/XText.h"
#include "xgeo/projections/XProjectionCatalog.h"

// Turns the command line, or the answers typed at the prompts, into a PairingSettings, runs the
// pairing driver on it and closes the run report. RunPairing owns the settings; the option and
// prompt tables only hold pointers into them, so StartProgram fills them in place.
// ReadPairingSettings then refuses missing or out-of-range values, turns text answers into
// booleans and a thread count, and applies the projection name last. When it returns false the
// driver is not started, yet the report is still finished with the status it gave.
std::vector<CommandOption> PairingOptions(PairingSettings* s) {
  // Each entry holds the address of a member of *s, so the table must not outlive the settings it
  // was built from.
  return {{"--i", &s->before_file},
          {"--o", &s->after_file},
          {"--r", &s->result_name},
          {"--a", &s->before_link},
          {"--b", &s->after_link},
          {"--w", &s->polygon_answer},
          {"--proj", &s->projection},
          {"--alig", &s->max_alignment_angle},
          {"--diff", &s->max_angle_difference},
          {"--size", &s->min_vector_size},
          {"--maxvec", &s->max_median_vector},
          {"--force", &s->force_answer},
          {"--ecart", &s->polygon_tolerance},
          {"--voisins", &s->neighbour_count},
          {"--parparcelle", &s->neighbour_per_parcel},
          {"--portee", &s->neighbour_bound},
          {"--minvois", &s->neighbour_minimum},
          {"--tolvec", &s->vector_tolerance},
          {"--disp", &s->vector_spread},
          {"--derive", &s->vector_drift},
          {"--zone", &s->zone_parcels},
          {"--zonemax", &s->zone_shift},
          {"--accord", &s->zone_agree},
          {"--compat", &s->compat_answer},
          {"--threads", &s->threads_answer},
          {"--reprojeter", &s->reproject_answer},
          {"--tronque", &s->reading.short_answer},
          {"--format", &s->format},
          {"--base", &s->database},
          {"--quiet", &s->quiet, "-q"},
          {"--bilan", &s->report_file}};
}

namespace {

// Asks for fewer values than the option table knows; a setting without a prompt keeps the value it
// already had. Two prompts have the same text, and only their order tells them apart: each link
// attribute is asked right after its own file.
std::vector<CommandPrompt> PairingPrompts(PairingSettings* s) {
  return {{"Nom du fichier avant : ", &s->before_file},
          {"Nom de l'attribut lien : ", &s->before_link},
          {"Nom du fichier apres : ", &s->after_file},
          {"Nom de l'attribut lien : ", &s->after_link},
          {"Nom du fichier de sortie (sans point ni extension) : ", &s->result_name},
          {"Ecriture des polygones [o/n] : ", &s->polygon_answer, YesNoPromptCheck()},
          {"Projection (L93, CC42, CC43, RGR92...) : ", &s->projection, ProjectionPromptCheck()},
          {"Angle maximum d'alignement (en degres : 10) : ", &s->max_alignment_angle},
          {"Difference angulaire maximale (en degres : 10) : ", &s->max_angle_difference},
          {"Taille minimale des vecteurs de deformation (en m : 0.1) : ", &s->min_vector_size}};
}

// The defaults of the vectors' check, as the usage states them.
std::string Default(double value) {
  // %g drops trailing zeros, so a count of 8.0 prints as "8" and a length of 0.5 as "0.5". The
  // refusal messages below also print the rejected value through it.
  return TextFormat("%g", value);
}

// The figures shown for the neighbour options come from a default NeighbourRule, so a changed
// default there shows up in the help without an edit here.
const std::vector<std::string>& PairingUsageItems() {
  const NeighbourRule rule;
  // Built on the first call and kept until the program ends, so callers may hold its address, as
  // ProgramText does.
  static const std::vector<std::string> items = {
      "TarvoPairing ",
      "\t--i fichier_avant ",
      "\t--o fichier_apres ",
      "\t--r fichier_resultat (sans extension) ",
      "\t--a attribut_lien_avant",
      "\t--b attribut_lien_apres",
      "\t--w ecriture_polygones",
      "\t--proj projection",
      "\t--alig max_angle_alignement",
      "\t--diff max_diff_angle",
      "\t--size min_vector_size",
      "\t--maxvec longueur_mediane_max (m, 100)",
      "\t--force o (systemes de coordonnees differents acceptes)",
      "\t--ecart ecart_max_polygones (en m : 0.5)",
      "\t--voisins coins_du_modele_local (" + Default(static_cast<double>(rule.count)) + ")",
      "\t--parparcelle vecteurs_max_d_une_parcelle (" +
          Default(static_cast<double>(rule.per_parcel)) + ")",
      "\t--portee distance_max_des_voisins (en m : " + Default(rule.bound) + ")",
      "\t--minvois voisins_min_pour_juger (" + Default(static_cast<double>(rule.minimum)) + ")",
      "\t--tolvec ecart_min_au_modele (en m : " + Default(rule.tolerance) + ")",
      "\t--disp ecart_en_dispersions_du_modele (" + Default(rule.spread) + ")",
      "\t--derive ecart_par_metre_hors_des_voisins (" + Default(rule.drift) + ")",
      "\t--zone parcelles_min_d_une_zone (" + Default(static_cast<double>(rule.zone_parcels)) + ")",
      "\t--zonemax decalage_max_d_une_zone (en m : " + Default(rule.zone_shift) + ")",
      "\t--accord ecart_relatif_des_parcelles_d_une_zone (" + Default(rule.agree) + ")",
      "\t--compat o",
      "\t--threads nombre_de_fils (0 : tous les coeurs)",
      kShortShapefileUsage,
      "\t--reprojeter o (entrees d'un autre systeme reprojetees dans celui de --proj, L93 par "
      "defaut)",
      "\t--format MIF|GPKG|\"ESRI Shapefile\"|GeoJSON|FlatGeobuf|PostgreSQL (format des vecteurs "
      "et polygones ; MIF par defaut pour les entrees shapefile et MIF, sinon celui de l'entree)",
      "\t--base \"PG:dbname=base\" (base des resultats pour --format PostgreSQL)",
      kLayerUsage,
      "\t--quiet, -q (ni progression ni bilan a l'ecran)",
      "\t--bilan fichier.json (bilan du traitement, lisible par un programme)",
      "\t--help, -h (cette aide) ; --version"};
  return items;
}

// The vectors' check options: counts whole and at least 1, lengths and
// factors not negative.
bool NeighbourOptionsValid(const PairingSettings& s, std::ostream& err) {
  // Compared as doubles, so that a fraction is seen and refused rather than cut to a whole number.
  const std::pair<const char*, double> counts[] = {{"--voisins", s.neighbour_count},
                                                   {"--parparcelle", s.neighbour_per_parcel},
                                                   {"--minvois", s.neighbour_minimum},
                                                   {"--zone", s.zone_parcels}};
  for (const auto& c : counts) {
    // The negated form also refuses NaN, for which each comparison is false. 2.5 fails because its
    // floor is 2, 0 fails the lower bound, and 1000000 is the largest count accepted.
    if (!(c.second >= 1.0 && c.second <= 1e6 && std::floor(c.second) == c.second)) {
      err << "Valeur incorrecte pour " << c.first << " : " << Default(c.second)
          << " (un nombre entier, au moins 1)\n";
      return false;
    }
  }
  // Zero is allowed here, unlike for the counts.
  const std::pair<const char*, double> amounts[] = {
      {"--portee", s.neighbour_bound}, {"--tolvec", s.vector_tolerance},
      {"--disp", s.vector_spread},     {"--derive", s.vector_drift},
      {"--zonemax", s.zone_shift},     {"--accord", s.zone_agree}};
  for (const auto& a : amounts) {
    // Infinity passes the first comparison, hence the separate finite test; NaN already fails the
    // first. The first bad value ends the check, so one mistake is named per run.
    if (!(a.second >= 0.0 && std::isfinite(a.second))) {
      err << "Valeur incorrecte pour " << a.first << " : " << Default(a.second)
          << " (un nombre positif ou nul)\n";
      return false;
    }
  }
  return true;
}

// The options of the settings a run needs that were left out.
std::vector<std::string> MissingSettings(const PairingSettings& s) {
  std::vector<std::string> missing;
  // Points at the settings' own strings without copying them. The order here is the order in which
  // missing options are named.
  const std::pair<const std::string*, const char*> required[] = {{&s.before_file, "--i"},
                                                                 {&s.after_file, "--o"},
                                                                 {&s.result_name, "--r"},
                                                                 {&s.before_link, "--a"},
                                                                 {&s.after_link, "--b"}};
  // An option given with an empty value counts as missing, just like one left out.
  for (const auto& setting : required)
    if (setting.first->empty()) missing.push_back(setting.second);
  return missing;
}

}  // namespace

// Each step that finds a mistake returns false at once, so later steps can rely on the earlier
// ones. The status is also left at the usage value when the result is true; the caller has to
// replace it with that of the run.
bool ReadPairingSettings(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                         std::ostream& err, PairingSettings* settings, int* status) {
  int ignored = 0;
  // Bound to a local when the caller passes no status, so the code below can assign without
  // testing for null.
  int& exit_status = status != nullptr ? *status : ignored;
  // Set before anything can fail: the false returns further down need not set it again.
  exit_status = USAGE_EXIT_STATUS;
  const ProgramText program{"TarvoPairing", PAIRING_VERSION, &PairingUsageItems(),
                            XProjectionProgram::Pairing};
  const CommandLineAction action =
      StartProgram(program, args, PairingOptions(settings), PairingPrompts(settings),
                   settings->quiet, in, out, err);
  // Anything but Run ends the program here, and the status then depends on the action rather than
  // on the usage default.
  if (action != CommandLineAction::Run) {
    exit_status = ExitStatusOf(action);
    return false;
  }
  const std::vector<std::string> missing = MissingSettings(*settings);
  if (!missing.empty()) {
    ReportMissingOptions(args, missing, err);
    WriteUsage(out, PairingUsageItems(), XProjectionProgram::Pairing);
    return false;
  }
  // The driver tests these booleans, not the typed answers, so they must be set before it starts.
  settings->write_polygons = IsYesAnswer(settings->polygon_answer);
  settings->force = IsYesAnswer(settings->force_answer);
  settings->reproject = IsYesAnswer(settings->reproject_answer);
  settings->reading.short_shapefiles = IsYesAnswer(settings->reading.short_answer);
  WarnUnlessYesNo(settings->polygon_answer, "--w", err);
  if (!NeighbourOptionsValid(*settings, err)) return false;
  // A negative count marks an answer that is not a usable number of threads; the typed text is
  // kept for the message.
  settings->threads = ThreadCountOf(settings->threads_answer);
  if (settings->threads < 0) {
    err << "Nombre de fils incorrect pour --threads : " << settings->threads_answer << "\n";
    return false;
  }
  // Done last, so that a command line refused above returns before the projection name is applied.
  // Its own failure becomes the result.
  return ApplyProjectionName(settings->projection, err);
}

int RunPairing(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  PairingSettings settings;
  // Made before the arguments are read, so that a refused command line can be reported too.
  RunReport report("TarvoPairing", PAIRING_VERSION, args);
  int status = USAGE_EXIT_STATUS;
  bool ran = false;
  {
    // Messages written to errors reach err through the report's wrapper. The enclosing block
    // destroys the wrapper before FinishRunReport uses the report and err directly.
    ReportedStream errors(err, report);
    if (ReadPairingSettings(args, in, out, errors, &settings, &status)) {
      // The settings only borrow the report; both are locals of this function and outlive the
      // driver call.
      settings.report = &report;
      // A quiet run says nothing on out: neither progress nor summary.
      DiscardStream quiet;
      // Only out is silenced by a quiet run: warnings and errors still go to errors.
      status = RunPairingDriver(settings, settings.quiet ? quiet : out, errors);
      // Tells a driver that ran and failed from settings that were refused, which the status alone
      // does not show.
      ran = true;
    }
  }
  // The option table is built again over the filled settings, so it now leads to the values the
  // run really used.
  return FinishRunReport(report, settings.report_file, PairingOptions(&settings),
                         {settings.before_file, settings.after_file}, ran, status, err);
}
