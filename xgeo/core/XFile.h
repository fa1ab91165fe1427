// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <ios>
#include <string>
#include <thread>

#include "xgeo/core/XFileStream.h"

class XFileManager;

// A file read on demand for the whole life of its owner (a map or a table).
// It borrows one stream of the process-wide pool of XFileManager and may lose
// it to another file between two reads; the next read then reopens it.
// A file that another program changed during the run (seen while reading
// it, or at a reopen) is not read again: Access fails and Changed says why.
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
  // Files up to this size are held whole in memory (XFileMapping), larger
  // ones read through a bounded buffer.
  void SetHoldLimit(std::size_t limit) { hold_limit_ = limit; }
  std::size_t HoldLimit() const { return hold_limit_; }
  // True once the file was seen changed since its first open.
  bool Changed() const { return changed_ || (stream_ != nullptr && stream_->changed()); }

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

  // Keeps what the stream saw of the file before it is closed or reused;
  // at an open, compares the file with what was first opened.
  void NoteStreamState();
  void NoteOpened();

  std::string path_;
  XFileStream* stream_ = nullptr;  // not owned: a pool stream of XFileManager
  std::thread::id opener_;         // the thread that opened it last
  std::ios::openmode mode_ = std::ios::in | std::ios::binary;
  std::size_t hold_limit_ = XFileMapping::kCopyLimit;
  XFileIdentity first_opened_;  // valid when opened_
  bool opened_ = false;
  bool changed_ = false;
};
