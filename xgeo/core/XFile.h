// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ios>
#include <string>

#include "xgeo/core/XFileStream.h"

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
  XFileStream* Stream() const { return stream_; }
  bool HoldsStream() const { return stream_ != nullptr; }

  // Closes and gives back the stream, and forgets every open-list entry.
  void Close();

  // The step every read starts with: a stream in good state, reopened (at
  // offset 0) when the file holds none or its stream is at end or failed.
  // Null when the file cannot be opened. Callers seek absolutely afterwards.
  [[nodiscard]] XFileStream* Access();

  // Positions the stream at pos (a pool stream keeps its buffer when pos lies
  // within it).
  static void SeekTo(std::istream& in, uint64_t pos);

 private:
  friend class XFileManager;

  std::string path_;
  XFileStream* stream_ = nullptr;  // not owned: a pool stream of XFileManager
  std::ios::openmode mode_ = std::ios::in | std::ios::binary;
};
