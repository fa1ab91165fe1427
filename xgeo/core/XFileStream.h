// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "xgeo/core/XFileMapping.h"

// Input buffer over a file that knows where it stands. A regular file up to
// the hold limit is read whole into memory at open (XFileMapping): every seek
// and read is then a move in memory, in whatever order the records are
// visited. Otherwise a position query is answered from the buffer, and a
// seek that lands inside what the buffer holds moves within it, with no call
// to the system: records read in file order, each after a seek to its own
// offset, cost one system read per buffer of the file instead of a seek, a
// position query and a read each. A regular file read through the buffer is
// watched: once another program has shortened, rewritten or replaced it, no
// more bytes are given (the next read is at end of file) and Changed says
// so, so that a reader can tell a changed file from a damaged one.
class XFileBuf : public std::streambuf {
 public:
  static constexpr std::size_t kBufferSize = 32 * 1024;
  // What a refill right after a seek out of the buffer reads: a record
  // visited out of file order seldom spans more, and the next refill, in
  // file order, reads a whole buffer again.
  static constexpr std::size_t kJumpRead = 4 * 1024;

  XFileBuf();

  // Files of at most this many bytes are held in memory by the next opens.
  void SetHoldLimit(std::size_t limit) { hold_limit_ = limit; }
  bool Open(const std::string& path, std::ios::openmode mode);
  bool IsOpen() const { return mapping_.IsMapped() || file_.is_open(); }
  // True when the open file is read from its mapping.
  bool IsMapped() const { return mapping_.IsMapped(); }
  // True once the open file was seen changed by another program; cleared
  // by Close.
  bool Changed() const { return changed_; }
  // The open file's identity when opened (regular false: not a regular file).
  const XFileIdentity& Identity() const { return identity_; }
  bool Close();
  // Gives back the copy of a held file and reads on, from where the reading
  // stands, through the bounded buffer: a file whose records were all read
  // into something else need not stay in memory for the rest of a run.
  // A file no longer the one copied is taken as changed (Changed). Nothing
  // to do for a file read through the buffer.
  void LetGoOfCopy();

  // The characters held from the read position on (for a mapped file, the
  // rest of the file), for readers that parse them in place; Skip(n) takes
  // n of them, n at most what is held.
  const char* HeldBegin() const { return gptr(); }
  const char* HeldEnd() const { return egptr(); }
  void Skip(std::size_t n) { gbump(static_cast<int>(n)); }

 protected:
  int_type underflow() override;
  pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override;
  pos_type seekpos(pos_type pos, std::ios::openmode which) override;

 private:
  void Discard(uint64_t start);
  bool FillEndingAt(uint64_t at);
  pos_type SeekMapped(uint64_t at);
  // False, with changed_ set, when the watched file is no longer the one
  // opened.
  bool StillSame();

  XFileMapping mapping_;      // the whole file, when held; file_ stays closed
  std::filebuf file_;         // unbuffered: every read fills buffer_
  std::vector<char> buffer_;  // allocated at the first read
  uint64_t start_ = 0;        // file offset of eback()
  std::size_t hold_limit_ = XFileMapping::kCopyLimit;
  std::string path_;  // of the open file
  std::ios::openmode mode_ = std::ios::in;
  XFileIdentity identity_;
  bool watched_ = false;  // file_ reads a regular file that must not change
  bool jumped_ = false;   // the last seek left the buffer
  bool changed_ = false;
};

// An input stream on an XFileBuf, with the open/close calls of an ifstream.
class XFileStream : public std::istream {
 public:
  XFileStream();
  XFileStream(const XFileStream&) = delete;
  XFileStream& operator=(const XFileStream&) = delete;

  // Sets failbit when the file cannot be opened (or the stream is open).
  void open(const std::string& path, std::ios::openmode mode = std::ios::in | std::ios::binary);
  bool is_open() const { return buf_.IsOpen(); }
  bool is_mapped() const { return buf_.IsMapped(); }
  // See XFileBuf.
  void set_hold_limit(std::size_t limit) { buf_.SetHoldLimit(limit); }
  bool changed() const { return buf_.Changed(); }
  // See XFileBuf::LetGoOfCopy.
  void let_go_of_copy() { buf_.LetGoOfCopy(); }
  const XFileIdentity& identity() const { return buf_.Identity(); }
  // Sets failbit when closing fails.
  void close();

 private:
  XFileBuf buf_;
};
