#pragma once

#include <cstdint>
#include <fstream>
#include <ios>
#include <string>

class XFileManager;

// A file read on demand for the whole life of its owner (a map or a table).
// It borrows one stream of the process-wide pool of XFileManager and may lose
// it to another file between two reads; the next read then reopens it.
class XFile {
 public:
  XFile() = default;
  virtual ~XFile();
  XFile(const XFile&) = delete;
  XFile& operator=(const XFile&) = delete;

  // Path and mode used by every (re)open; input is always added.
  void SetPath(const std::string& path, std::ios::openmode mode = std::ios::in | std::ios::binary);
  const std::string& Path() const { return path_; }
  std::ios::openmode Mode() const { return mode_; }

  // The pool stream the file holds now, or null.
  std::ifstream* Stream() const { return stream_; }
  bool HoldsStream() const { return stream_ != nullptr; }

  // Closes and gives back the stream, and forgets every open-list entry.
  void Close();

  // The step every read starts with: a stream in good state, reopened (at
  // offset 0) when the file holds none or its stream is at end or failed.
  // Null when the file cannot be opened. Callers seek absolutely afterwards.
  [[nodiscard]] std::ifstream* Access();

  // Positions the stream at pos. A position a little ahead, within what the
  // stream holds in its buffer, is reached by skipping, which keeps the
  // buffer: a seek drops it, so records read in file order would otherwise
  // cost a read of the file each.
  static void SeekTo(std::istream& in, uint64_t pos);

 private:
  friend class XFileManager;

  std::string path_;
  std::ifstream* stream_ = nullptr;  // not owned: a pool stream of XFileManager
  std::ios::openmode mode_ = std::ios::in | std::ios::binary;
};
