// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/MifMidWriter.h"
#include "common/OutputFile.h"

// How a program's MIF/MID outputs are written.
struct MifOutputOptions {
  int32_t projection = 0;              // catalogue index: the CoordSys clause and the decimals
  bool protection = true;              // see MifMidWriter; off reproduces earlier files
  std::string charset;                 // of the text written; empty: the writer's default
  OutputCapacity* capacity = nullptr;  // not owned; null: as much as the disk takes
};

// A MIF/MID output pair of a run: both files created under their temporary
// names (see OutputFile), and the writer that fills them.
class MifMidOutput {
 public:
  MifMidOutput() = default;
  MifMidOutput(const MifMidOutput&) = delete;
  MifMidOutput& operator=(const MifMidOutput&) = delete;

  // Creates base_path + ".mif" and ".mid" (temporary names). False when
  // either cannot be created; FailedPath then names it and nothing has been
  // written.
  [[nodiscard]] bool Open(const std::string& base_path, const MifOutputOptions& options);

  MifMidWriter& Writer() { return *writer_; }
  const MifMidWriter& Writer() const { return *writer_; }
  // False once a write has failed; FailedPath then names the file.
  [[nodiscard]] bool Good();
  // Pushes the buffered records to the files, so that a run killed later
  // leaves them in the temporary files; false when a write fails.
  [[nodiscard]] bool Flush();
  // Bytes written to either file and not yet pushed (see OutputFile).
  std::size_t Pending() const { return mif_.Pending() + mid_.Pending(); }
  const std::string& FailedPath() const { return failed_path_; }
  // The two files, for CommitOutputs.
  std::vector<OutputFile*> Files() { return {&mif_, &mid_}; }

 private:
  OutputFile mif_;
  OutputFile mid_;
  std::unique_ptr<MifMidWriter> writer_;
  std::string failed_path_;
};

// The message of a failed write, as both programs print it.
std::string WriteFailureMessage(const std::string& path);
// The warnings of the values and column names a writer had to change, one
// French line each (none when nothing changed).
std::vector<std::string> WriterWarnings(const MifMidWriter& writer);
