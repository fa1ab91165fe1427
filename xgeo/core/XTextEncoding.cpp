// SPDX-License-Identifier: MIT
#include "xgeo/core/XTextEncoding.h"

#include <cctype>
#include <cstddef>

namespace {

// Turns the charset hints found in data files into MapInfo names, and text in those charsets into
// UTF-8. The CharsetOf functions return a name, or an empty string when they recognise none;
// AppendUtf8 takes such a name and either checks and copies UTF-8 input or converts each byte to a
// code point, through a 128-entry table where the charset has one. Charset names are compared
// exactly, case included, so both halves rely on the constants of the header. U+FFFD marks a hole
// in a table as well as a replaced byte, which is how a loss is noticed.
constexpr uint32_t kReplacement = 0xFFFD;
constexpr std::size_t kMaxCharsetName = 32;

// Characters of bytes 0x80-0xFF of the single-byte sets.
constexpr uint16_t kWindows1252High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF};

constexpr uint16_t kCodePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr uint16_t kCodePage850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Upper case, without blanks, '-' and '_': "ansi 1252" and "ANSI_1252" are
// the same name.
std::string Folded(const std::string& name) {
  std::string folded;
  for (const char c : name) {
    // Other bytes stay, a carriage return included, so a line has to come without its line ending
    // to match a name.
    if (c == ' ' || c == '\t' || c == '-' || c == '_') continue;
    folded.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return folded;
}

bool StartsWith(const std::string& text, const char* prefix) {
  // Searching backwards from position 0 can match only at the start; an empty prefix matches any
  // text, which CharsetOfCodePage uses for bare numbers.
  return text.rfind(prefix, 0) == 0;
}

// MapInfo's name of a Windows or DOS code page number; empty for others.
std::string CharsetOfCodePageNumber(const std::string& number) {
  struct Named {
    const char* number;
    const char* charset;
  };
  static const Named kNames[] = {
      {"1252", kCharsetWindowsLatin1}, {"1250", "WindowsLatin2"},    {"1251", "WindowsCyrillic"},
      {"1253", "WindowsGreek"},        {"1254", "WindowsTurkish"},   {"1257", "WindowsBalticRim"},
      {"437", kCharsetCodePage437},    {"850", kCharsetCodePage850}, {"852", "CodePage852"},
      {"857", "CodePage857"},          {"860", "CodePage860"},       {"861", "CodePage861"},
      {"863", "CodePage863"},          {"865", "CodePage865"},       {"65001", kCharsetUtf8}};
  for (const Named& named : kNames) {
    // Numbers are compared as text, so "01252" does not match "1252".
    if (number == named.number) return named.charset;
  }
  return std::string();
}

// A null result does not by itself mean an unknown charset: UTF-8 and ISO 8859-1 have no table
// either, and callers test for them separately.
const uint16_t* HighTable(const std::string& charset) {
  if (charset.empty() || charset == kCharsetWindowsLatin1) return kWindows1252High;
  if (charset == kCharsetCodePage850) return kCodePage850High;
  if (charset == kCharsetCodePage437) return kCodePage437High;
  return nullptr;
}

// Each byte after the first carries six bits. 0x20AC takes the three-byte branch: 0xE0 | 0x2, 0x80
// | 0x02 and 0x80 | 0x2C give E2 82 AC.
void AppendCodePoint(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Length of the valid UTF-8 sequence at text[i] (shortest form, no
// surrogate, at most U+10FFFF); 0 when there is none.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Bounds of the second byte alone; later bytes always range from 0x80 to 0xBF. The narrower
  // bounds below refuse overlong forms (after E0 and F0), surrogates (after ED) and values above
  // U+10FFFF (after F4).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Has to precede the reads below: a sequence cut off by the end of the text is invalid.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

bool AppendFromUtf8(const std::string& text, std::string& out) {
  bool whole = true;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      AppendCodePoint(kReplacement, out);
      whole = false;
      // Skips a single byte, so that a valid character right after a broken sequence is kept: E2
      // 82 41 gives two U+FFFD, then "A".
      ++i;
      continue;
    }
    // A U+FFFD already present in the input is valid UTF-8 and is copied here without counting as
    // a loss.
    out.append(text, i, length);
    i += length;
  }
  return whole;
}

}  // namespace

std::string CharsetOfCodePage(const std::string& cpg_line) {
  const std::string name = Folded(cpg_line);
  if (name == "UTF8") return kCharsetUtf8;
  // Compared in folded form: "ISO-8859-1" and "iso 8859_1" both arrive as "ISO88591".
  if (name == "ISO88591" || name == "88591" || name == "LATIN1" || name == "28591")
    return kCharsetIsoLatin1;
  // ISO 8859 parts other than 1 have MapInfo names of the same pattern.
  if (StartsWith(name, "ISO8859") && name.size() == 8 && name[7] >= '2' && name[7] <= '9')
    return std::string("ISO8859_") + name[7];
  // "ANSI 1252" folds to "ANSI1252" and leaves "1252" to look up. The empty prefix comes last and
  // takes a bare number; a prefix whose remainder is unknown just lets the loop go on.
  for (const char* prefix : {"WINDOWS", "ANSI", "OEM", "IBM", "CP", ""}) {
    if (StartsWith(name, prefix)) {
      const std::string charset = CharsetOfCodePageNumber(name.substr(std::string(prefix).size()));
      if (!charset.empty()) return charset;
    }
  }
  return std::string();
}

std::string CharsetOfLanguageDriver(uint8_t language_driver) {
  switch (language_driver) {
    case 0x01:
      return kCharsetCodePage437;
    case 0x02:
      return kCharsetCodePage850;
    case 0x03:  // Windows ANSI
    case 0x57:  // "ANSI", as ArcGIS writes it for the Windows code page
    case 0x58:  // Western European ANSI
    case 0x59:  // Spanish ANSI
      return kCharsetWindowsLatin1;
    case 0x64:
      return "CodePage852";
    case 0xC8:
      return "WindowsLatin2";
    case 0xC9:
      return "WindowsCyrillic";
    case 0xCA:
      return "WindowsTurkish";
    case 0xCB:
      return "WindowsGreek";
    case 0xCC:
      return "WindowsBalticRim";
    default:
      // An empty result is not an error: AppendUtf8 reads it as Windows Latin 1.
      return std::string();
  }
}

std::string CharsetOfMifClause(const std::string& quoted_name) {
  if (quoted_name.empty() || quoted_name.size() > kMaxCharsetName) return std::string();
  for (const char c : quoted_name) {
    // Refusing quotes and line breaks keeps the name from ending the quoted clause it is written
    // back into.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_' && c != '-')
      return std::string();
  }
  // Returned as spelled and not checked against the known sets; CharsetConvertsToUtf8 tells
  // whether its text can be converted.
  return quoted_name;
}

bool CharsetConvertsToUtf8(const std::string& charset) {
  return charset == kCharsetUtf8 || charset == kCharsetIsoLatin1 || HighTable(charset) != nullptr;
}

// Adds to what out already holds, and appends the whole text even when the result is false.
bool AppendUtf8(const std::string& text, const std::string& charset, std::string& out) {
  if (charset == kCharsetUtf8) return AppendFromUtf8(text, out);
  const uint16_t* high = HighTable(charset);
  const bool latin1 = charset == kCharsetIsoLatin1;
  bool whole = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    uint32_t code = byte;
    // ISO 8859-1 bytes equal their code points and need no table. With no table at all, bytes from
    // 0x80 up are replaced while ASCII still passes.
    if (byte >= 0x80 && !latin1) code = high != nullptr ? high[byte - 0x80] : kReplacement;
    if (code == kReplacement) whole = false;
    AppendCodePoint(code, out);
  }
  return whole;
}
