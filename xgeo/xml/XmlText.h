// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ios>
#include <ostream>
#include <string>

class XError;

// Helpers shared by the XML writers and readers of the model objects.

// The text with '&', '<' and '>' replaced by their entities, so that names
// and values holding them read back unchanged.
std::string XmlEscape(const std::string& text);

// Numbers in element texts, read as the C library's scan reads "%d", "%u"
// and "%lf" in the "C" locale: leading blanks skipped, the longest number
// prefix taken, 0 when the text does not start with a number. Where the scan
// leaves out-of-range values undefined, they saturate at the type's limits; a
// negative "%u" value wraps modulo 2^32 as the scan does.
int XmlTextToInt(const std::string& text);
uint32_t XmlTextToUInt(const std::string& text);
double XmlTextToDouble(const std::string& text);

// Switches a stream to fixed notation with 2 decimals for the life of the
// object, then restores its previous format flags and precision.
class XmlFixed2Scope {
 public:
  explicit XmlFixed2Scope(std::ostream& out);
  ~XmlFixed2Scope();
  XmlFixed2Scope(const XmlFixed2Scope&) = delete;
  XmlFixed2Scope& operator=(const XmlFixed2Scope&) = delete;

 private:
  std::ostream& out_;  // not owned
  std::ios_base::fmtflags flags_;
  std::streamsize precision_;
};

// Error code given to the sink by the XML readers.
constexpr int kXmlReadErrorCode = 7;

// Reports a failed read ("XFrame::XmlRead" and the like) when there is a sink,
// and returns false for the reader to pass on.
bool XmlReadFailed(XError* error, const char* what);

// End of every written line.
constexpr const char* kXmlEol = "\r\n";
