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
// written stays under the temporary name,
// "<stem>.partiel.<run tag><extension>", which GIS tools still open (a MIF
// finds its MID under the same stem, both carry the same tag).
//
// The run tag (process id and random digits) gives every run names no other
// run takes; the temporary file is created new (O_CREAT | O_EXCL |
// O_NOFOLLOW), so that a file or a link planted at its name is never written
// to or through, and a final name is only ever replaced by a rename.
// Before the rename the file is pushed to the disk (fsync), and the folder
// after it, so that a power cut leaves either the previous or the new file.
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

  // Creates the temporary file of final_path, which must not exist yet.
  // With a capacity, every write is charged to it and fails once it is
  // spent. False when the file cannot be created (something, a link
  // included, already holds its name), or when a folder holds the final
  // name.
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

  // Temporary files of earlier runs beside final_path, found by Open:
  // never reused, named for the user to remove.
  const std::vector<std::string>& Leftovers() const { return leftovers_; }

  // "<stem>.partiel.<run tag><extension>" in the folder of final_path.
  static std::string TemporaryPathOf(const std::string& final_path);

  // The tag of the current run: "<process id>-<8 hex digits>".
  static std::string RunTag();
  // Gives the next files a new tag; a program calls it once per run, before
  // any output is named.
  static void StartRun();
  // Keeps the tag tag for every later run (empty: new tags again), so that
  // a test knows the temporary names in advance.
  static void PinRunTag(const std::string& tag);

 private:
  class LimitedBuffer;
  class HeldBuffer;
  class FileBuffer;

  std::unique_ptr<FileBuffer> file_;        // owned; the temporary file
  std::unique_ptr<HeldBuffer> held_;        // owned; in front of file_
  std::unique_ptr<LimitedBuffer> limited_;  // owned; between the stream and held_
  std::ostream stream_;
  std::string final_path_;
  std::string temporary_path_;
  std::vector<std::string> leftovers_;
};

// Closes every file (its bytes pushed to the disk), then renames each
// temporary file over its final name and pushes the folders' new entries.
// Returns the final path of the first file that could not be written or
// renamed, empty when all are in place. Nothing is renamed when a write or a
// close failed, so that a run never mixes old and new results because of a
// full disk. The files are closed on up to threads threads, each waiting for
// its bytes to reach the disk while the others do.
[[nodiscard]] std::string CommitOutputs(const std::vector<OutputFile*>& files,
                                        std::size_t threads = 1);

// Closes every file as CommitOutputs does, renaming none, for files whose
// writing is over before the others'; a file closed stays closed and answers
// the same at the commit. The final path of the first file that could not
// be written, empty when all could.
[[nodiscard]] std::string CloseOutputs(const std::vector<OutputFile*>& files,
                                       std::size_t threads = 1);

// Where a stopped run left its work: "Fichiers incomplets conserves : "
// and the temporary names that exist, separated by ", "; empty when there
// is none.
std::string PartialFilesMessage(const std::vector<OutputFile*>& files);

// Renames the file from over to, replacing an existing file: rename alone
// replaces on POSIX, while on Windows the existing file is first moved aside
// and put back if the new one cannot take its place. False, with to left as
// it was, when from is not a file or cannot be moved.
[[nodiscard]] bool ReplaceFile(const std::string& from, const std::string& to);
