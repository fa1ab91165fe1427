#include "pairing/PairingSummary.h"

#include <algorithm>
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
  out << "  echecs : " << failed << reasons << "\n";
  out << "  vecteurs ecrits : " << s.lengths.size() << "\n";
  if (s.lengths.empty()) return;
  out << "  longueur des vecteurs (m) : mediane "
      << TextFormat("%.3f", LengthQuantile(s.lengths, kMedian)) << ", 95e centile "
      << TextFormat("%.3f", LengthQuantile(s.lengths, kHighQuantile)) << ", max "
      << TextFormat("%.3f", s.longest) << " (parcelle " << s.longest_key << ")\n";
}

void CountingLog::Alert(const char* message, int code) {
  AppError::Alert(message, code);
  const std::string text = message == nullptr ? std::string() : std::string(message);
  const std::size_t at = text.find(" pour ");
  if (at != std::string::npos) ++summary_->failures[text.substr(0, at)];
}
