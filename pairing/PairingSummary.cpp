// SPDX-License-Identifier: MIT
#include "pairing/PairingSummary.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/RunReport.h"
#include "xgeo/core/XText.h"

// Gathers the figures of a pairing run and renders them twice, as console lines and as named
// figures of a run report. Counts by reason come in through CountingLog::Alert, which passes the
// message on and then files its reason in the PairingSummary it shares with the caller; vector
// lengths come in through AddVector, where the first of equal longest vectors keeps its key. Both
// renderers only read that summary, so they must run after the last alert and the last vector.
// They derive the median and the 95th percentile through LengthQuantile.
void PairingSummary::AddVector(double length, const std::string& key) {
  lengths.push_back(length);
  if (lengths.size() == 1 || length > longest) {
    longest = length;
    longest_key = key;
  }
}

// Takes its own copy because nth_element reorders it. With 10 lengths, q = 0.5 gives rank 5, the
// fifth smallest, and q = 0.95 gives ceil(9.5) = 10, the largest; below 20 lengths the 95th
// percentile is therefore the maximum.
double LengthQuantile(std::vector<double> lengths, double q) {
  if (lengths.empty()) return 0.0;
  const double rank = std::ceil(q * static_cast<double>(lengths.size()));
  // Rank 0 (q = 0) must not reach the unsigned subtraction, which would wrap; it selects the
  // smallest length.
  const std::size_t k = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
  const auto at = lengths.begin() + static_cast<std::ptrdiff_t>(std::min(k, lengths.size() - 1));
  std::nth_element(lengths.begin(), at, lengths.end());
  return *at;
}

void WritePairingSummary(const PairingSummary& s, std::ostream& out) {
  constexpr double kMedian = 0.5;
  constexpr double kHighQuantile = 0.95;
  std::size_t failed = 0;
  std::string reasons;
  for (const auto& failure : s.failures) {
    failed += failure.second;
    // The first entry opens the parenthesis, so it is closed only if there was one: counts of 2
    // for A and 1 for B print as "3 (A : 2, B : 1)".
    reasons +=
        (reasons.empty() ? " (" : ", ") + failure.first + " : " + std::to_string(failure.second);
  }
  if (!reasons.empty()) reasons += ")";
  out << "Bilan :\n";
  out << "  parcelles appariees : " << s.paired << "\n";
  out << "  parcelles sans correspondance : " << s.unpaired << "\n";
  out << "  parcelles dupliquees : " << s.duplicated << "\n";
  if (s.after_duplicated > 0) {
    out << "  parcelles apres ignorees (cle en double dans le fichier apres) : "
        << s.after_duplicated << "\n";
  }
  if (s.before_keyless + s.after_keyless > 0) {
    out << "  parcelles sans valeur de lien, non appariees : " << s.before_keyless << " avant, "
        << s.after_keyless << " apres\n";
  }
  out << "  echecs : " << failed << reasons << "\n";
  // The two counts may differ: damaged counts parcels, the map counts messages, and one parcel can
  // give both a polygon and a vector reason.
  if (s.damaged > 0 || !s.damage_reports.empty()) {
    std::string reports;
    for (const auto& report : s.damage_reports)
      reports +=
          (reports.empty() ? " (" : ", ") + report.first + " : " + std::to_string(report.second);
    if (!reports.empty()) reports += ")";
    out << "  parcelles endommagees, ecartees du deplacement : " << s.damaged << reports << "\n";
  }
  if (!s.boundaries.empty()) out << "  limites deplacees : " << s.boundaries.size() << "\n";
  for (const std::string& zone : s.zones)
    out << "  " << zone << "\n";
  out << "  vecteurs ecrits : " << s.lengths.size() << "\n";
  if (s.lengths.empty()) return;
  out << "  longueur des vecteurs (m) : mediane "
      << TextFormat("%.3f", LengthQuantile(s.lengths, kMedian)) << ", 95e centile "
      << TextFormat("%.3f", LengthQuantile(s.lengths, kHighQuantile)) << ", max "
      << TextFormat("%.3f", s.longest) << " (parcelle " << s.longest_key << ")\n";
}

// Unlike the console lines, zero counts are reported too, so the set of figures is the same for
// every run.
void ReportPairingSummary(const PairingSummary& s, std::size_t before_count,
                          const std::vector<ParcelOutcome>& outcomes, RunReport& report) {
  constexpr double kMedian = 0.5;
  constexpr double kHighQuantile = 0.95;
  auto by_reason = [](const std::map<std::string, std::size_t>& counts) {
    JsonMembers members;
    for (const auto& entry : counts)
      members.emplace_back(entry.first, JsonCount(entry.second));
    return JsonObject(members);
  };
  std::size_t failed = 0;
  for (const auto& failure : s.failures)
    failed += failure.second;
  report.AddFigure("parcelles_avant", JsonCount(before_count));
  report.AddFigure("parcelles_appariees", JsonCount(s.paired));
  report.AddFigure("parcelles_sans_correspondance", JsonCount(s.unpaired));
  report.AddFigure("parcelles_dupliquees", JsonCount(s.duplicated));
  report.AddFigure("parcelles_apres_ignorees", JsonCount(s.after_duplicated));
  report.AddFigure("parcelles_sans_valeur_de_lien_avant", JsonCount(s.before_keyless));
  report.AddFigure("parcelles_sans_valeur_de_lien_apres", JsonCount(s.after_keyless));
  report.AddFigure("echecs", JsonCount(failed));
  report.AddFigure("echecs_par_raison", by_reason(s.failures));
  report.AddFigure("parcelles_endommagees", JsonCount(s.damaged));
  report.AddFigure("endommagements_par_raison", by_reason(s.damage_reports));
  report.AddFigure("vecteurs_ecrits", JsonCount(s.lengths.size()));
  // LengthQuantile gives 0 for an empty list, so null is what tells "no vectors" from a real
  // length of zero.
  const bool any = !s.lengths.empty();
  report.AddFigure("longueur_mediane",
                   any ? JsonNumber(LengthQuantile(s.lengths, kMedian)) : "null");
  report.AddFigure("longueur_95e_centile",
                   any ? JsonNumber(LengthQuantile(s.lengths, kHighQuantile)) : "null");
  report.AddFigure("longueur_max", any ? JsonNumber(s.longest) : "null");
  report.AddFigure("parcelle_longueur_max", any ? JsonString(s.longest_key) : "null");
  // This list follows the final status of each parcel while "echecs" sums messages, so the two
  // need not agree: PairPart can report "Filtrage impossible" and still pair the part.
  for (const ParcelOutcome& outcome : outcomes) {
    if (outcome.status == ParcelStatus::kDamaged)
      report.AddDamaged(outcome.key, "endommagee", outcome.reason);
    else if (outcome.status == ParcelStatus::kFailed)
      report.AddDamaged(outcome.key, "echec", outcome.reason);
  }
}

namespace {

// The reason with each number replaced by "x"; empty when it has none.
std::string WithoutMeasures(const std::string& reason) {
  std::string general;
  bool measured = false;
  // No increment here: each branch advances i itself, by one character or past a whole number.
  for (std::size_t i = 0; i < reason.size();) {
    if (std::isdigit(static_cast<unsigned char>(reason[i])) == 0) {
      general += reason[i++];
      continue;
    }
    measured = true;
    general += 'x';
    // Dots go with the digits, so "ecartes de 1.27 m" becomes "ecartes de x m" and reports
    // differing only in their measure share one count.
    while (i < reason.size() &&
           (std::isdigit(static_cast<unsigned char>(reason[i])) != 0 || reason[i] == '.'))
      ++i;
  }
  return measured ? general : std::string();
}

}  // namespace

std::string CountingLog::Shown(const char* message) const {
  const std::string text = message == nullptr ? std::string() : std::string(message);
  return escaped_ ? TextEscapeControls(text) : text;
}

void CountingLog::Error(const char* message, int code) {
  AppError::Error(Shown(message).c_str(), code);
}

void CountingLog::Info(const char* message, int code) {
  AppError::Info(Shown(message).c_str(), code);
}

void CountingLog::Alert(const char* message, int code) {
  AppError::Alert(Shown(message).c_str(), code);
  // Counting uses the raw text, so the keys of the maps do not depend on SetEscaped.
  const std::string text = message == nullptr ? std::string() : std::string(message);
  const std::size_t at = text.find(" pour ");
  if (at == std::string::npos) return;
  // Damage reports carry their measured miss; failures are plain reasons.
  const std::string reason = text.substr(0, at);
  // The parcel key is already cut off here, otherwise its digits would turn a plain failure into a
  // damage report. A digit left in the reason is the sole test between the two maps.
  const std::string damage = WithoutMeasures(reason);
  if (damage.empty())
    ++summary_->failures[reason];
  else
    ++summary_->damage_reports[damage];
}
