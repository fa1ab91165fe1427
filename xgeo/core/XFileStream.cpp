// SPDX-License-Identifier: MIT
#include "xgeo/core/XFileStream.h"

namespace {
const std::streambuf::pos_type kFailed = std::streambuf::pos_type(std::streambuf::off_type(-1));
}  // namespace

XFileBuf::XFileBuf() {
  // Must precede the first open to take effect.
  file_.pubsetbuf(nullptr, 0);
}

bool XFileBuf::Open(const std::string& path, std::ios::openmode mode) {
  if (IsOpen()) return false;
  changed_ = false;
  // A stream opened for writing too must see its own writes: never held.
  const bool writes = (mode & std::ios::out) != 0;
  path_ = path;
  mode_ = mode | std::ios::in;
  if (!writes && mapping_.Map(path, hold_limit_)) {
    identity_ = mapping_.Identity();
    watched_ = false;
    SeekMapped(0);
    return true;
  }
  if (file_.open(path, mode_) == nullptr) return false;
  identity_ = XFileIdentity();
  watched_ = !writes && XFileIdentity::Of(path, identity_) && identity_.regular;
  Discard(0);
  return true;
}

// One look at the file per refill (a stat): what the buffer was just given
// came from the file as opened when nothing has changed since.
bool XFileBuf::StillSame() {
  if (!watched_ || changed_) return !changed_;
  XFileIdentity now;
  if (!XFileIdentity::Of(path_, now) || now != identity_) changed_ = true;
  return !changed_;
}

bool XFileBuf::Close() {
  Discard(0);
  changed_ = false;
  watched_ = false;
  identity_ = XFileIdentity();
  if (mapping_.IsMapped()) {
    mapping_.Unmap();
    return true;
  }
  return file_.close() != nullptr;
}

void XFileBuf::LetGoOfCopy() {
  if (!mapping_.IsMapped()) return;
  const uint64_t at = start_ + static_cast<uint64_t>(gptr() - eback());
  const XFileIdentity held = mapping_.Identity();
  Discard(at);
  mapping_.Unmap();
  identity_ = held;
  watched_ = true;
  // The file as it is now must be the one copied, or nothing more is read.
  XFileIdentity now;
  const bool opened = file_.open(path_, mode_) != nullptr;
  if (!opened || !XFileIdentity::Of(path_, now) || now != held ||
      file_.pubseekpos(pos_type(static_cast<off_type>(at)), std::ios::in) == kFailed)
    changed_ = true;
  jumped_ = true;
}

void XFileBuf::Discard(uint64_t start) {
  start_ = start;
  char* base = buffer_.data();
  setg(base, base, base);
}

XFileBuf::int_type XFileBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // A mapping shows the whole file at once: its end is the file's.
  if (!file_.is_open()) return traits_type::eof();
  if (buffer_.empty()) buffer_.resize(kBufferSize);
  start_ += static_cast<uint64_t>(egptr() - eback());
  char* base = buffer_.data();
  const std::size_t want = jumped_ ? kJumpRead : buffer_.size();
  jumped_ = false;
  const std::streamsize got = changed_ ? 0 : file_.sgetn(base, static_cast<std::streamsize>(want));
  if (!StillSame() || got <= 0) {
    setg(base, base, base);
    return traits_type::eof();
  }
  setg(base, base, base + got);
  return traits_type::to_int_type(*gptr());
}

XFileBuf::pos_type XFileBuf::seekoff(off_type off, std::ios::seekdir dir,
                                     std::ios::openmode which) {
  if (!(which & std::ios::in) || !IsOpen()) return kFailed;
  if (dir == std::ios::beg) return seekpos(pos_type(off), which);
  if (dir == std::ios::cur) {
    const off_type here = static_cast<off_type>(start_) + (gptr() - eback());
    return seekpos(pos_type(here + off), which);
  }
  if (mapping_.IsMapped()) {
    const off_type target = static_cast<off_type>(mapping_.Size()) + off;
    return target < 0 ? kFailed : SeekMapped(static_cast<uint64_t>(target));
  }
  // From the end: only the system knows where that is.
  const pos_type reached = file_.pubseekoff(off, dir, std::ios::in);
  if (reached == kFailed) return kFailed;
  Discard(static_cast<uint64_t>(off_type(reached)));
  return reached;
}

XFileBuf::pos_type XFileBuf::seekpos(pos_type pos, std::ios::openmode which) {
  const off_type target = pos;
  if (!(which & std::ios::in) || !IsOpen() || target < 0) return kFailed;
  const uint64_t at = static_cast<uint64_t>(target);
  if (mapping_.IsMapped()) return SeekMapped(at);
  const uint64_t held = static_cast<uint64_t>(egptr() - eback());
  if (at >= start_ && at - start_ <= held) {
    setg(eback(), eback() + (at - start_), egptr());
    return pos;
  }
  // Reading backwards (records visited in reverse file order): the buffer is
  // filled with what precedes pos, so that the next records are in it too.
  if (at < start_ && start_ - at <= kBufferSize && FillEndingAt(at)) return pos;
  if (file_.pubseekpos(pos, std::ios::in) == kFailed) return kFailed;
  Discard(at);
  jumped_ = true;
  return pos;
}

// The get area is the whole mapping; a position past its end (allowed, as
// on any file, until a read fails there) is held in start_ over an empty
// area, so that position queries still answer it.
XFileBuf::pos_type XFileBuf::SeekMapped(uint64_t at) {
  char* base = const_cast<char*>(mapping_.Data());
  char* end = base + mapping_.Size();
  if (at <= mapping_.Size()) {
    start_ = 0;
    setg(base, base + at, end);
  } else {
    start_ = at;
    setg(end, end, end);
  }
  return pos_type(static_cast<off_type>(at));
}

bool XFileBuf::FillEndingAt(uint64_t at) {
  constexpr uint64_t kAhead = 4096;  // kept after pos, for the record there
  const uint64_t behind = kBufferSize - kAhead;
  const uint64_t from = at > behind ? at - behind : 0;
  if (file_.pubseekpos(pos_type(static_cast<off_type>(from)), std::ios::in) == kFailed)
    return false;
  if (buffer_.empty()) buffer_.resize(kBufferSize);
  char* base = buffer_.data();
  const std::streamsize got = file_.sgetn(base, static_cast<std::streamsize>(buffer_.size()));
  if (got < 0 || static_cast<uint64_t>(got) < at - from || !StillSame()) {
    Discard(from + static_cast<uint64_t>(got < 0 ? 0 : got));
    return false;
  }
  start_ = from;
  setg(base, base + (at - from), base + got);
  return true;
}

XFileStream::XFileStream() : std::istream(nullptr) {
  rdbuf(&buf_);
}

void XFileStream::open(const std::string& path, std::ios::openmode mode) {
  if (buf_.Open(path, mode)) {
    clear();
  } else {
    setstate(std::ios::failbit);
  }
}

void XFileStream::close() {
  if (!buf_.Close()) setstate(std::ios::failbit);
}
