// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// Character sets of attribute text, named as MapInfo names them in the
// Charset clause of a MIF header ("UTF-8", "WindowsLatin1", "CodePage850"),
// since that clause is where the programs declare them again. An empty name
// means the file does not say.
inline constexpr const char* kCharsetUtf8 = "UTF-8";
inline constexpr const char* kCharsetWindowsLatin1 = "WindowsLatin1";
inline constexpr const char* kCharsetIsoLatin1 = "ISO8859_1";
inline constexpr const char* kCharsetCodePage437 = "CodePage437";
inline constexpr const char* kCharsetCodePage850 = "CodePage850";

// The charset a shapefile's code page file (.cpg) names: its first line, as
// ArcGIS, QGIS and GDAL write it ("UTF-8", "1252", "ANSI 1252", "CP850",
// "ISO-8859-1", "OEM 437"...), in any case; empty when it names none known.
std::string CharsetOfCodePage(const std::string& cpg_line);

// The charset of a dBASE language driver byte (header byte 29); empty for 0
// (no driver) and for the drivers of code pages MapInfo has no name for.
std::string CharsetOfLanguageDriver(uint8_t language_driver);

// The charset a MIF header declares (the text between the quotes of its
// Charset clause), kept only when it is a plain name: letters, digits, '_'
// and '-', at most 32 bytes; it is written back into output headers.
std::string CharsetOfMifClause(const std::string& quoted_name);

// True when text can be turned into UTF-8 character by character: UTF-8
// itself and the single-byte sets the programs know (Windows Latin 1,
// ISO 8859-1, code pages 437 and 850).
bool CharsetConvertsToUtf8(const std::string& charset);

// Appends text, in charset, to out as UTF-8. Bytes that have no character
// (an invalid UTF-8 sequence, a hole of Windows-1252, a byte beyond ASCII of
// a charset without table) become U+FFFD; returns false when that happened.
// An empty charset is taken as Windows Latin 1, what the programs have
// always declared for text of unknown origin.
bool AppendUtf8(const std::string& text, const std::string& charset, std::string& out);
