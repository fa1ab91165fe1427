// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

// The programs' own texts and the projection catalogue's names are 8-bit
// Windows-1252 (Latin-1 for every character they use: "Réunion",
// "Nouméa"). A terminal in UTF-8 shows those bytes as replacement marks, so
// what goes to the console is converted to the terminal's encoding; files
// keep their bytes.

// What the console expects. Bytes: what the programs write, unchanged (a
// Latin-1 or Windows-1252 console, or one that says nothing: the "C"
// locale).
enum class ConsoleEncoding { Bytes, Utf8, Cp850 };

// The console's encoding: on Windows the console's output code page (65001
// UTF-8, 850), elsewhere the character set of the user's locale (LC_ALL,
// LC_CTYPE, LANG), read without changing the process's own locale, so that
// numbers are still read and written in the "C" locale.
[[nodiscard]] ConsoleEncoding DetectConsoleEncoding();

// The encoding a locale character set name (nl_langinfo(CODESET)) means.
[[nodiscard]] ConsoleEncoding EncodingOfCharset(const std::string& charset);

// Text converted whole: every byte that is not part of a well-formed UTF-8
// sequence is taken as Windows-1252 and written in the target encoding;
// well-formed UTF-8 (a file name typed in a UTF-8 terminal, a value of a
// UTF-8 table) is kept as it is for UTF-8, and plain ASCII always.
[[nodiscard]] std::string ConsoleTextOf(const std::string& text, ConsoleEncoding encoding);

// A stream buffer that converts what it is given (as ConsoleTextOf) and
// hands it to another one. The bytes of a UTF-8 sequence may come in
// separate writes: an incomplete sequence waits for the next byte, or for
// the end. Writes from several threads are serialised.
class ConsoleBuffer : public std::streambuf {
 public:
  ConsoleBuffer(std::streambuf* target, ConsoleEncoding encoding)
      : target_(target), encoding_(encoding) {}
  ~ConsoleBuffer() override;
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

  // The waiting bytes of an incomplete sequence, converted one by one.
  void Finish();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void Put(unsigned char byte);
  void FlushPending();
  void Emit(unsigned char byte);

  std::streambuf* target_;  // not owned
  ConsoleEncoding encoding_;
  std::string pending_;  // the start of a UTF-8 sequence
  std::size_t needed_ = 0;
  std::mutex mutex_;
};

// While it lives, standard output and standard error are converted to the
// console's encoding when it is not Bytes; their buffers come back at its
// end, flushed.
class ConsoleStreams {
 public:
  ConsoleStreams(std::ostream& out, std::ostream& err, ConsoleEncoding encoding);
  ~ConsoleStreams();
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

 private:
  std::ostream& out_;
  std::ostream& err_;
  std::streambuf* saved_out_;  // not owned
  std::streambuf* saved_err_;  // not owned
  ConsoleBuffer out_buffer_;
  ConsoleBuffer err_buffer_;
  bool active_;
};
