// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// What became of one before parcel handed to the pairing engine, for the
// run summary.
enum class ParcelStatus {
  kPaired,   // at least one vector or polygon part came out of it
  kDamaged,  // a check found its pair damaged (see reason)
  kFailed,   // no part gave homologous points (the log says why)
};

struct ParcelOutcome {
  std::string key;
  ParcelStatus status = ParcelStatus::kFailed;
  std::string reason;                  // damaged, failed: the log lines that name it
  double largest_miss = 0.0;           // damaged: metres
  std::vector<double> vector_lengths;  // metres, of the vectors written
};
