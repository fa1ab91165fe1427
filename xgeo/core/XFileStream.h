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

// Input buffer over a file that knows where it stands. A regular file is
// mapped whole when the system allows it: every seek and read is then a
// move in memory, in whatever order the records are visited. Otherwise a
// position query is answered from the buffer, and a seek that lands inside
// what the buffer holds moves within it, with no call to the system: records
// read in file order, each after a seek to its own offset, cost one system
// read per buffer of the file instead of a seek, a position query and a read
// each.
class XFileBuf : public std::streambuf {
 public:
  static constexpr std::size_t kBufferSize = 32 * 1024;

  XFileBuf();

  bool Open(const std::string& path, std::ios::openmode mode);
  bool IsOpen() const { return mapping_.IsMapped() || file_.is_open(); }
  // True when the open file is read from its mapping.
  bool IsMapped() const { return mapping_.IsMapped(); }
  bool Close();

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

  XFileMapping mapping_;      // the whole file, when mapped; file_ stays closed
  std::filebuf file_;         // unbuffered: every read fills buffer_
  std::vector<char> buffer_;  // allocated at the first read
  uint64_t start_ = 0;        // file offset of eback()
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
  // Sets failbit when closing fails.
  void close();

 private:
  XFileBuf buf_;
};
