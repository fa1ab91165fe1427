// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// An output stream into a text of its own, in the classic locale, as the
// output files are. Clear keeps the text's room: a worker formats round
// after round of records without the text growing anew each time, and the
// text is handed on without the copy std::ostringstream::str() makes.
class TextStream : public std::ostream {
 public:
  TextStream();
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  const std::string& Text() const { return buffer_.text; }
  // Empties the text, keeping its room, and clears the stream's state.
  void Clear();

 private:
  class Buffer : public std::streambuf {
   public:
    std::string text;

   protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;
  };

  Buffer buffer_;
};
