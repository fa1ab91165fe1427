// SPDX-License-Identifier: MIT
#include "common/TextStream.h"

#include <locale>

// Formats into a string the stream owns: no put area is set, so characters arrive through xsputn
// or overflow, which append them.
TextStream::TextStream() : std::ostream(nullptr) {
  // The base is constructed before buffer_, hence the null buffer first; rdbuf also clears the
  // badbit that null set.
  rdbuf(&buffer_);
  imbue(std::locale::classic());
}

void TextStream::Clear() {
  buffer_.text.clear();
  clear();
}

std::streamsize TextStream::Buffer::xsputn(const char* s, std::streamsize n) {
  text.append(s, static_cast<std::size_t>(n));
  return n;
}

TextStream::Buffer::int_type TextStream::Buffer::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) text += traits_type::to_char_type(c);
  // Returning eof would signal failure, so a call with eof gives another value.
  return traits_type::not_eof(c);
}
