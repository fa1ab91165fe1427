// SPDX-License-Identifier: MIT
#include "common/ConsoleText.h"

#include <array>
#include <cctype>
#include <clocale>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#endif

namespace {

// Windows-1252's characters 0x80 to 0x9F (its own, where Latin-1 has control
// codes); 0xFFFD where it has none.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Code page 850 (the French DOS console) of Windows-1252's bytes 0x80 to
// 0xFF; '?' where it has no such character.
constexpr std::array<unsigned char, 128> kCp850 = {
    0x3F, 0x3F, 0x3F, 0x9F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE,
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98};

// Below this value a byte is ASCII and stays the same in each target encoding; the tables start
// here.
constexpr unsigned char kAsciiEnd = 0x80;
// From here up, a Windows-1252 byte equals its Unicode code point, so only 0x80 to 0x9F go through
// kCp1252High.
constexpr unsigned char kCp1252HighEnd = 0xA0;

// Writes two or three bytes, enough for the 16-bit codes it is given. The code must be 0x80 or
// more, as ASCII would come out as an invalid two-byte form. 0xE9 gives C3 A9, and 0x20AC gives E2
// 82 AC.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (code & 0x3F));
}

// One byte taken as Windows-1252, in the target encoding.
void AppendConverted(std::string& out, unsigned char byte, ConsoleEncoding encoding) {
  // This test comes first because both tables are indexed by byte - kAsciiEnd, which must not go
  // below zero.
  if (byte < kAsciiEnd || encoding == ConsoleEncoding::Bytes) {
    out += static_cast<char>(byte);
  } else if (encoding == ConsoleEncoding::Cp850) {
    // Byte 0xE9 reads entry 105, which is 0x82.
    out += static_cast<char>(kCp850[byte - kAsciiEnd]);
  } else {
    AppendUtf8(out, byte < kCp1252HighEnd ? kCp1252High[byte - kAsciiEnd] : byte);
  }
}

// The length of the UTF-8 sequence a byte starts (2 to 4), 0 when it starts
// none.
std::size_t SequenceLength(unsigned char byte) {
  // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would pass U+10FFFF.
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The cast to unsigned char matters: std::tolower is undefined for the negative values a signed
// char can hold.
std::string Lower(std::string text) {
  for (char& ch : text)
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

}  // namespace

ConsoleEncoding EncodingOfCharset(const std::string& charset) {
  const std::string name = Lower(charset);
  if (name == "utf-8" || name == "utf8") return ConsoleEncoding::Utf8;
  if (name == "ibm850" || name == "cp850" || name == "850") return ConsoleEncoding::Cp850;
  return ConsoleEncoding::Bytes;
}

ConsoleEncoding DetectConsoleEncoding() {
#ifdef _WIN32
  // The call returns 0 when it fails, which ends as Bytes.
  const UINT page = GetConsoleOutputCP();
  if (page == CP_UTF8) return ConsoleEncoding::Utf8;
  if (page == 850) return ConsoleEncoding::Cp850;
  return ConsoleEncoding::Bytes;
#else
  // The user's character set is only known through setlocale: the process's
  // own LC_CTYPE comes back at once.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied because the next setlocale call may overwrite the string returned here.
  const std::string saved = current != nullptr ? current : "C";
  std::string charset;
  // The character set must be read while the user's locale is in force. If that locale cannot be
  // set, charset stays empty and the result is Bytes.
  if (std::setlocale(LC_CTYPE, "") != nullptr) charset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, saved.c_str());
  return EncodingOfCharset(charset);
#endif
}

// Runs the text through a ConsoleBuffer, so whole strings and console output follow the same
// rules.
std::string ConsoleTextOf(const std::string& text, ConsoleEncoding encoding) {
  // The buffer writes to a string through a small adapter.
  class StringBuffer : public std::streambuf {
   public:
    explicit StringBuffer(std::string* target) : target_(target) {}

   protected:
    int_type overflow(int_type c) override {
      if (!traits_type::eq_int_type(c, traits_type::eof()))
        *target_ += traits_type::to_char_type(c);
      return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      target_->append(s, static_cast<std::size_t>(n));
      return n;
    }

   private:
    std::string* target_;
  };
  std::string out;
  StringBuffer sink(&out);
  ConsoleBuffer convert(&sink, encoding);
  convert.sputn(text.data(), static_cast<std::streamsize>(text.size()));
  // A sequence cut short by the end of the text is still pending; it has to reach out before the
  // return.
  convert.Finish();
  return out;
}

// Writes to the target one last time, so the target must outlive this buffer.
ConsoleBuffer::~ConsoleBuffer() {
  Finish();
}

// Can be called again: with nothing pending, it only syncs the target.
void ConsoleBuffer::Finish() {
  const std::lock_guard<std::mutex> lock(mutex_);
  FlushPending();
  if (target_ != nullptr) target_->pubsync();
}

// No put area is ever set, so each character written arrives here or in xsputn.
ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const std::lock_guard<std::mutex> lock(mutex_);
  Put(static_cast<unsigned char>(traits_type::to_char_type(c)));
  return c;
}

// One lock covers the whole call, so the bytes of two threads' writes do not mix within it.
std::streamsize ConsoleBuffer::xsputn(const char* s, std::streamsize n) {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (std::streamsize i = 0; i < n; ++i)
    Put(static_cast<unsigned char>(s[i]));
  return n;
}

int ConsoleBuffer::sync() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // An incomplete sequence waits: its next byte may still come.
  return target_ == nullptr ? 0 : target_->pubsync();
}

// The caller holds mutex_. In UTF-8, C3 then A9 is held until complete and passed unchanged. E9
// then 'l' is not a sequence: E9 announces two more bytes, 'l' is not one of them, so E9 goes out
// converted as C3 A9 and 'l' follows.
void ConsoleBuffer::Put(unsigned char byte) {
  if (encoding_ == ConsoleEncoding::Utf8) {
    if (needed_ > 0) {
      if (IsContinuation(byte)) {
        pending_ += static_cast<char>(byte);
        if (--needed_ == 0) {
          if (target_ != nullptr)
            target_->sputn(pending_.data(), static_cast<std::streamsize>(pending_.size()));
          pending_.clear();
        }
        return;
      }
      // The byte that broke the sequence is not consumed: it goes on below, where it may start a
      // sequence of its own.
      FlushPending();
    }
    const std::size_t length = SequenceLength(byte);
    if (length > 0) {
      pending_ = static_cast<char>(byte);
      needed_ = length - 1;
      return;
    }
  }
  Emit(byte);
}

// The caller holds mutex_. The bytes go to Emit rather than Put, which would take the first one as
// the start of a sequence and hold it again.
void ConsoleBuffer::FlushPending() {
  const std::string waiting = pending_;
  pending_.clear();
  needed_ = 0;
  for (const char ch : waiting)
    Emit(static_cast<unsigned char>(ch));
}

void ConsoleBuffer::Emit(unsigned char byte) {
  if (target_ == nullptr) return;
  std::string converted;
  AppendConverted(converted, byte, encoding_);
  target_->sputn(converted.data(), static_cast<std::streamsize>(converted.size()));
}

// The buffers are built on saved_out_ and saved_err_, so those must stay declared before them in
// the class.
ConsoleStreams::ConsoleStreams(std::ostream& out, std::ostream& err, ConsoleEncoding encoding)
    : out_(out),
      err_(err),
      saved_out_(out.rdbuf()),
      saved_err_(err.rdbuf()),
      out_buffer_(saved_out_, encoding),
      err_buffer_(saved_err_, encoding),
      active_(encoding != ConsoleEncoding::Bytes) {
  if (!active_) return;
  out.rdbuf(&out_buffer_);
  err.rdbuf(&err_buffer_);
}

// The streams get their own buffers back before the members are destroyed, otherwise they would
// point at dead ones. Finish is needed after flush, which leaves an incomplete sequence waiting.
ConsoleStreams::~ConsoleStreams() {
  if (!active_) return;
  out_.flush();
  err_.flush();
  out_buffer_.Finish();
  err_buffer_.Finish();
  out_.rdbuf(saved_out_);
  err_.rdbuf(saved_err_);
}
