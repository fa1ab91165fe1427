// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Bytes the output files of a run may still receive together before every
// write fails, as on a full disk. Tests give a run a small capacity to check
// that nothing is lost behind a successful exit.
struct OutputCapacity {
  std::uintmax_t remaining = 0;
};

// One output file of a run. It is written under a temporary name beside its
// final name and renamed over it by Commit, once the whole run has
// succeeded: a failed or interrupted run leaves the previous results whole
// and never a partial file under a final name. What a stopped run had
// written stays under the temporary name, "<stem>.partiel<extension>", which
// GIS tools still open (a MIF finds its MID under the same stem).
//
// What is written is held in memory until Flush (or until it passes
// kAutoFlushBytes), then handed to the system in one write: a writer that
// flushes between whole records never leaves half a record in the file,
// whenever the process dies, at the cost of one system call per batch.
class OutputFile {
 public:
  OutputFile();
  ~OutputFile();  // closes; the temporary file stays as it is
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates (truncates) the temporary file of final_path. With a capacity,
  // every write is charged to it and fails once it is spent. False when the
  // file cannot be created, or when a folder holds the final name.
  [[nodiscard]] bool Open(const std::string& final_path, OutputCapacity* capacity = nullptr);

  // The stream to write to: binary, classic locale.
  std::ostream& Stream() { return stream_; }
  // False once a write or a flush has failed.
  bool Good() const { return stream_.good(); }
  // Pushes what is held to the file; false when that fails.
  [[nodiscard]] bool Flush();
  // Bytes written and not yet pushed to the file.
  std::size_t Pending() const;

  // Held bytes are pushed without waiting for Flush beyond this size, so
  // that a writer that never flushes keeps a bounded buffer.
  static constexpr std::size_t kAutoFlushBytes = std::size_t{1} << 20;
  // Flushes and closes; false when a write or the close failed.
  [[nodiscard]] bool Close();

  const std::string& FinalPath() const { return final_path_; }
  const std::string& TemporaryPath() const { return temporary_path_; }

  // "<stem>.partiel<extension>" in the folder of final_path.
  static std::string TemporaryPathOf(const std::string& final_path);

 private:
  class LimitedBuffer;
  class HeldBuffer;

  std::filebuf file_;
  std::unique_ptr<HeldBuffer> held_;        // owned; in front of file_
  std::unique_ptr<LimitedBuffer> limited_;  // owned; between the stream and held_
  std::ostream stream_;
  std::string final_path_;
  std::string temporary_path_;
};

// Closes every file, then renames each temporary file over its final name.
// Returns the final path of the first file that could not be written or
// renamed, empty when all are in place. Nothing is renamed when a write or a
// close failed, so that a run never mixes old and new results because of a
// full disk.
[[nodiscard]] std::string CommitOutputs(const std::vector<OutputFile*>& files);

// Where a stopped run left its work: "Fichiers incomplets conserves : "
// and the temporary names that exist, separated by ", "; empty when there
// is none.
std::string PartialFilesMessage(const std::vector<OutputFile*>& files);

// Renames the file from over to, replacing an existing file: rename alone
// replaces on POSIX, while on Windows the existing file is first moved aside
// and put back if the new one cannot take its place. False, with to left as
// it was, when from is not a file or cannot be moved.
[[nodiscard]] bool ReplaceFile(const std::string& from, const std::string& to);
