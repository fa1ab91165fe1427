// SPDX-License-Identifier: MIT
// XML element of the affine transformation: affinity2d.

#include <cstdint>
#include <ostream>

#include "xgeo/core/XAffinity2D.h"
#include "xgeo/xml/XParserXML.h"
#include "xgeo/xml/XmlText.h"

// Reads and writes the six coefficients of an affine transformation as one affinity2d element.
// Both directions use the same child names, so a name changed in one must change in the other.
bool XAffinity2D::XmlRead(XParserXML* parser, uint32_t num, XError* error) {
  if (parser == nullptr) return XmlReadFailed(error, "XAffinity2D::XmlRead");
  const XParserXML affinity = parser->Find("/affinity2d", num);
  // Tested before the first assignment, so a failed read leaves the coefficients as they were.
  if (affinity.IsEmpty()) return XmlReadFailed(error, "XAffinity2D::XmlRead");
  Tx = affinity.ReadDouble("/affinity2d/Tx", 0);
  Ty = affinity.ReadDouble("/affinity2d/Ty", 0);
  R11 = affinity.ReadDouble("/affinity2d/R11", 0);
  R12 = affinity.ReadDouble("/affinity2d/R12", 0);
  R21 = affinity.ReadDouble("/affinity2d/R21", 0);
  R22 = affinity.ReadDouble("/affinity2d/R22", 0);
  return true;
}

bool XAffinity2D::XmlWrite(std::ostream* out) const {
  if (out == nullptr) return false;
  // Named so that it lives until the return; an unnamed temporary would be destroyed before the
  // first value is written.
  const XmlFixed2Scope fixed(*out);
  *out << "<affinity2d>" << kXmlEol;
  *out << "<Tx> " << Tx << " </Tx>" << kXmlEol;
  *out << "<Ty> " << Ty << " </Ty>" << kXmlEol;
  *out << "<R11> " << R11 << " </R11>" << kXmlEol;
  *out << "<R12> " << R12 << " </R12>" << kXmlEol;
  *out << "<R21> " << R21 << " </R21>" << kXmlEol;
  *out << "<R22> " << R22 << " </R22>" << kXmlEol;
  *out << "</affinity2d>" << kXmlEol;
  return !out->fail();
}
