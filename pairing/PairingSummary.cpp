// SPDX-License-Identifier: MIT
#include "pairing/PairingSummary.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "xgeo/core/XText.h"

void PairingSummary::AddVector(double length, const std::string& key) {
  lengths.push_back(length);
  if (lengths.size() == 1 || length > longest) {
    longest = length;
    longest_key = key;
  }
}

double LengthQuantile(std::vector<double> lengths, double q) {
  if (lengths.empty()) return 0.0;
  const double rank = std::ceil(q * static_cast<double>(lengths.size()));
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
  if (s.damaged > 0 || !s.damage_reports.empty()) {
    std::string reports;
    for (const auto& report : s.damage_reports)
      reports +=
          (reports.empty() ? " (" : ", ") + report.first + " : " + std::to_string(report.second);
    if (!reports.empty()) reports += ")";
    out << "  parcelles endommagees, ecartees du deplacement : " << s.damaged << reports << "\n";
  }
  out << "  vecteurs ecrits : " << s.lengths.size() << "\n";
  if (s.lengths.empty()) return;
  out << "  longueur des vecteurs (m) : mediane "
      << TextFormat("%.3f", LengthQuantile(s.lengths, kMedian)) << ", 95e centile "
      << TextFormat("%.3f", LengthQuantile(s.lengths, kHighQuantile)) << ", max "
      << TextFormat("%.3f", s.longest) << " (parcelle " << s.longest_key << ")\n";
}

namespace {

// The reason with each number replaced by "x"; empty when it has none.
std::string WithoutMeasures(const std::string& reason) {
  std::string general;
  bool measured = false;
  for (std::size_t i = 0; i < reason.size();) {
    if (std::isdigit(static_cast<unsigned char>(reason[i])) == 0) {
      general += reason[i++];
      continue;
    }
    measured = true;
    general += 'x';
    while (i < reason.size() &&
           (std::isdigit(static_cast<unsigned char>(reason[i])) != 0 || reason[i] == '.'))
      ++i;
  }
  return measured ? general : std::string();
}

}  // namespace

void CountingLog::Alert(const char* message, int code) {
  AppError::Alert(message, code);
  const std::string text = message == nullptr ? std::string() : std::string(message);
  const std::size_t at = text.find(" pour ");
  if (at == std::string::npos) return;
  // Damage reports carry their measured miss; failures are plain reasons.
  const std::string reason = text.substr(0, at);
  const std::string damage = WithoutMeasures(reason);
  if (damage.empty())
    ++summary_->failures[reason];
  else
    ++summary_->damage_reports[damage];
}
