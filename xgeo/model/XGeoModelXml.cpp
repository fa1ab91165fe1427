// SPDX-License-Identifier: MIT
// XML persistence of the model's containers, schema, attributes and
// representation. A layer element carries its classes, a class its frame,
// representation and schema, a schema its attributes; features are written
// by the map only.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoMap.h"
#include "xgeo/model/XGeoRepres.h"
#include "xgeo/model/XGeoSchema.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/xml/XParserXML.h"
#include "xgeo/xml/XmlText.h"

namespace {

// "<tag> " + escaped text + closing, as each writer spells its closing tag.
void WriteTextLine(std::ostream& out, const char* open, const std::string& text,
                   const char* close) {
  // Only the text is escaped. Both tags go out verbatim, so callers must pass valid markup in
  // them.
  out << open << XmlEscape(text) << close << kXmlEol;
}

// One line of the representation: two tabs, the tag, the decimal value.
void WriteReprLine(std::ostream& out, const char* tag, uint32_t value) {
  out << "\t\t<" << tag << "> " << std::to_string(value) << " </" << tag << ">" << kXmlEol;
}

// Splits a 0xRRGGBB colour into three decimal lines that ReadColor joins again: 16581630
// (0xFD03FE) with prefix "color" gives color_r 253, color_g 3 and color_b 254.
void WriteColorLines(std::ostream& out, const char* prefix, int32_t color) {
  const auto bits = static_cast<uint32_t>(color);
  const std::string p(prefix);
  WriteReprLine(out, (p + "_r").c_str(), (bits >> 16) & 0xFFu);
  WriteReprLine(out, (p + "_g").c_str(), (bits >> 8) & 0xFFu);
  WriteReprLine(out, (p + "_b").c_str(), bits & 0xFFu);
}

// Values above the limit are clamped, not wrapped: 300 with limit 255 gives 255. Callers that
// shift the result into a packed word rely on this, since a larger value would spill into the
// neighbouring byte.
uint32_t ReadLimited(const XParserXML& parser, const std::string& path, uint32_t limit) {
  return std::min(parser.ReadUInt(path), limit);
}

// Red, green and blue children (each limited to 255) as one colour, or -1 when
// the transparency flag is set.
int32_t ReadColor(const XParserXML& repres, const std::string& prefix,
                  const std::string& transparent) {
  const uint32_t red = ReadLimited(repres, prefix + "_r", 255);
  const uint32_t green = ReadLimited(repres, prefix + "_g", 255);
  const uint32_t blue = ReadLimited(repres, prefix + "_b", 255);
  // The flag wins over any components given beside it. Opaque white packs to 0x00FFFFFF
  // (16777215), so no real colour can collide with -1.
  if (repres.ReadBool(transparent)) return -1;
  return static_cast<int32_t>((red << 16) | (green << 8) | blue);
}

}  // namespace

// Both failure exits come before the first assignment, so a failed read leaves the record as it
// was.
bool XGeoAttribut::XmlRead(XParserXML* parser, uint32_t num, XError* error) {
  if (parser == nullptr) return XmlReadFailed(error, "XGeoAttribut::XmlRead");
  const XParserXML attr = parser->Find("/xgeoattribut", num);
  if (attr.IsEmpty()) return XmlReadFailed(error, "XGeoAttribut::XmlRead");
  name = attr.ReadString("/xgeoattribut/name", 0);
  short_name = attr.ReadString("/xgeoattribut/short_name", 0);
  description = attr.ReadString("/xgeoattribut/description", 0);
  // The file holds the type as a name, not as a number; XmlWrite produces that name with
  // AttributTypeName.
  type = AttributTypeCode(attr.ReadString("/xgeoattribut/type", 0).c_str());
  length = static_cast<uint16_t>(attr.ReadUInt("/xgeoattribut/length"));
  dec_count = static_cast<uint8_t>(attr.ReadUInt("/xgeoattribut/dec_count"));
  return true;
}

// A failed stream stays failed, so the single check at the end covers every line written before
// it. dec_count goes through std::to_string because a byte-sized integer would be streamed as a
// character.
bool XGeoAttribut::XmlWrite(std::ostream* out) {
  if (out == nullptr) return false;
  *out << "<xgeoattribut>" << kXmlEol;
  WriteTextLine(*out, "<name> ", name, "</name>");
  WriteTextLine(*out, "<short_name> ", short_name, "</short_name>");
  WriteTextLine(*out, "<description> ", description, "</description>");
  *out << "<type> " << AttributTypeName(type) << "</type>" << kXmlEol;
  *out << "<length> " << length << "</length>" << kXmlEol;
  *out << "<dec_count> " << std::to_string(dec_count) << "</dec_count>" << kXmlEol;
  *out << "</xgeoattribut>" << kXmlEol;
  return out->good();
}

// The name is replaced but the attributes are appended, so reading the same element twice into one
// schema gives each attribute twice.
bool XGeoSchema::XmlRead(XParserXML* parser, uint32_t num, XError* error) {
  if (parser == nullptr) return XmlReadFailed(error, "XGeoSchema::XmlRead");
  const XParserXML schema = parser->Find("/xgeoschema", num);
  if (schema.IsEmpty()) return XmlReadFailed(error, "XGeoSchema::XmlRead");
  name_ = schema.ReadString("/xgeoschema/name", num);
  // Every xgeoattribut child in order (what indexed lookups 0, 1, 2 ... until
  // the first miss give, in one pass); attributes that fail to read are left
  // out, those already in the schema are kept.
  std::vector<XParserXML> found;
  schema.FindAll("/xgeoschema/xgeoattribut", found);
  for (XParserXML& element : found) {
    XGeoAttribut attribute;
    // Each found element is searched as a parser of its own, hence index 0. No error object is
    // passed on, so the caller is not told which attributes were left out.
    if (attribute.XmlRead(&element, 0, nullptr)) attributes_.push_back(attribute);
  }
  return true;
}

bool XGeoSchema::XmlWrite(std::ostream* out) {
  if (out == nullptr) return false;
  *out << "<xgeoschema>" << kXmlEol;
  WriteTextLine(*out, "<name> ", name_, "</name>");
  for (XGeoAttribut& attribute : attributes_)
    attribute.XmlWrite(out);
  *out << "</xgeoschema>" << kXmlEol;
  // The attributes' own results are not looked at: they write to this same stream, so a failure in
  // one of them still shows here.
  return out->good();
}

// Assigns every field except owned, which is neither read nor written: it describes who deletes
// the record in memory and has to survive a reload.
bool XGeoRepres::XmlRead(XParserXML* parser, uint32_t num, XError* error) {
  if (parser == nullptr) return XmlReadFailed(error, "XGeoRepres::XmlRead");
  const XParserXML repres = parser->Find("/xgeorepres", num);
  if (repres.IsEmpty()) return XmlReadFailed(error, "XGeoRepres::XmlRead");
  name = repres.ReadString("/xgeorepres/name", 0);
  font = repres.ReadString("/xgeorepres/font", 0);
  zorder = repres.ReadUInt("/xgeorepres/zorder");
  min_scale = repres.ReadUInt("/xgeorepres/min_scale");
  max_scale = repres.ReadUInt("/xgeorepres/max_scale");

  const uint32_t pen_size = repres.ReadUInt("/xgeorepres/size");
  // An oversized pen falls back to 1 instead of being clamped: 255 stays 255, 256 becomes 1. Zero
  // is kept.
  size = static_cast<uint8_t>(pen_size >= 256 ? 1 : pen_size);
  const uint32_t label_size = repres.ReadUInt("/xgeorepres/font_size");
  // Here zero is rejected too: 0 and 300 both become 9, which is not the 12 of a newly constructed
  // record.
  font_size = static_cast<uint8_t>(label_size >= 1 && label_size <= 255 ? label_size : 9);

  // A zero symbol may be given in its four byte-sized parts instead.
  symbol = repres.ReadUInt("/xgeorepres/symbol");
  // A non-zero symbol takes precedence and the parts are then not read. Otherwise data, pen, brush
  // and cell fill the bytes from high to low: 1, 2, 3 and 4 give 0x01020304, that is 16909060.
  if (symbol == 0) {
    symbol = (ReadLimited(repres, "/xgeorepres/symbol_data", 255) << 24) |
             (ReadLimited(repres, "/xgeorepres/symbol_pen", 255) << 16) |
             (ReadLimited(repres, "/xgeorepres/symbol_brush", 255) << 8) |
             ReadLimited(repres, "/xgeorepres/symbol_cell", 255);
  }

  color = ReadColor(repres, "/xgeorepres/color", "/xgeorepres/pen_transparent");
  fill_color = ReadColor(repres, "/xgeorepres/fill_color", "/xgeorepres/fill_transparent");

  // The existence test separates a missing tag, which gives 50, from an explicit 0, which is kept.
  // Values above 100 become 100. A newly constructed record has 20 instead.
  transparency = static_cast<uint8_t>(repres.Exists("/xgeorepres/transparency", 0)
                                          ? ReadLimited(repres, "/xgeorepres/transparency", 100)
                                          : 50);
  return true;
}

bool XGeoRepres::XmlWrite(std::ostream* out) {
  if (out == nullptr) return false;
  *out << "\t<xgeorepres>" << kXmlEol;
  WriteTextLine(*out, "\t\t<name> ", name, " </name>");
  // Transparency must be tested before the split: -1 has all its bits set and would be written as
  // 255, 255, 255, which reads back as opaque white.
  if (color == -1) {
    *out << "\t\t<pen_transparent>1</pen_transparent>" << kXmlEol;
  } else {
    WriteColorLines(*out, "color", color);
  }
  if (fill_color == -1) {
    *out << "\t\t<fill_transparent>1 </fill_transparent>" << kXmlEol;
  } else {
    WriteColorLines(*out, "fill_color", fill_color);
  }
  // Always written as one packed number, even when it was read from its four parts.
  WriteReprLine(*out, "symbol", symbol);
  WriteReprLine(*out, "size", size);
  WriteReprLine(*out, "font_size", font_size);
  WriteReprLine(*out, "zorder", zorder);
  WriteReprLine(*out, "transparency", transparency);
  // An empty font gets no line at all, whereas an empty name still gets its tags.
  if (!font.empty()) WriteTextLine(*out, "\t\t<font> ", font, " </font>");
  WriteReprLine(*out, "min_scale", min_scale);
  WriteReprLine(*out, "max_scale", max_scale);
  *out << "\t</xgeorepres>" << kXmlEol;
  return out->good();
}

// Fails only when the class element itself is not found. The three parts share the caller's error
// object, so it can hold a failure although the result is true.
bool XGeoClass::XmlRead(XParserXML* parser, uint32_t num, XError* error) {
  if (parser == nullptr) return XmlReadFailed(error, "XGeoClass::XmlRead");
  const XParserXML cls = parser->Find("/xgeoclass", num);
  if (cls.IsEmpty()) return XmlReadFailed(error, "XGeoClass::XmlRead");
  name_ = cls.ReadString("/xgeoclass/name", 0);
  description_ = cls.ReadString("/xgeoclass/description", 0);
  // Replaces the whole bit set, visibility included, instead of merging it with the defaults. An
  // object still in STATE_DEFAULT is written as 22 (0x16).
  state = static_cast<uint32_t>(cls.ReadInt("/xgeoclass/state"));
  // A missing or unreadable part is reported but does not fail the class.
  XParserXML part = cls.Find("/xgeoclass/frame", num);
  (void)frame.XmlRead(&part, num, error);
  // The search starts again from cls, not from the part just read, so a failed frame does not
  // prevent the representation and schema from being tried.
  part = cls.Find("/xgeoclass/xgeorepres", num);
  (void)repres_.XmlRead(&part, num, error);
  part = cls.Find("/xgeoclass/xgeoschema", num);
  (void)schema_.XmlRead(&part, num, error);
  return true;
}

bool XGeoClass::XmlWrite(std::ostream* out) {
  if (out == nullptr) return false;
  *out << "<xgeoclass>" << kXmlEol;
  WriteTextLine(*out, "<name> ", name_, " </name>");
  WriteTextLine(*out, "<description> ", description_, " </description>");
  *out << "<state> " << state << " </state>" << kXmlEol;
  frame.XmlWrite(out);
  repres_.XmlWrite(out);
  schema_.XmlWrite(out);
  *out << "</xgeoclass>" << kXmlEol;
  // Also covers the frame, representation and schema, whose results are dropped above.
  return out->good();
}

bool XGeoLayer::XmlRead(XParserXML* parser, uint32_t num, XError* error) {
  if (parser == nullptr) return XmlReadFailed(error, "XGeoLayer::XmlRead");
  const XParserXML layer = parser->Find("/xgeolayer", num);
  if (layer.IsEmpty()) return XmlReadFailed(error, "XGeoLayer::XmlRead");
  name_ = layer.ReadString("/xgeolayer/name", 0);
  description_ = layer.ReadString("/xgeolayer/description", 0);
  // Classes are appended to those already in the layer, names not compared.
  std::vector<XParserXML> found;
  layer.FindAll("/xgeolayer/xgeoclass", found);
  for (XParserXML& element : found) {
    // The new class is given this layer at construction. The unique_ptr deletes it if its read
    // fails or if push_back throws.
    auto cls = std::make_unique<XGeoClass>(this);
    // An unreadable class is skipped without a report, and the layer still reads successfully.
    if (!cls->XmlRead(&element, 0, nullptr)) continue;
    classes_.push_back(cls.get());
    // Ownership is given up only once the pointer is in classes_. Releasing earlier would leak the
    // class if growing the vector threw.
    cls.release();
  }
  return true;
}

// Classes are written in the order of classes_, the order in which XmlRead appends them again.
bool XGeoLayer::XmlWrite(std::ostream* out) {
  if (out == nullptr) return false;
  *out << "<xgeolayer>" << kXmlEol;
  WriteTextLine(*out, "<name> ", name_, " </name>");
  WriteTextLine(*out, "<description> ", description_, " </description>");
  for (XGeoClass* cls : classes_)
    cls->XmlWrite(out);
  *out << "</xgeolayer>" << kXmlEol;
  return out->good();
}

// What a feature writes is up to its own XmlWrite. The result here reflects the state of the
// stream, not the features' return values.
bool XGeoMap::XmlWrite(std::ostream* out) {
  if (out == nullptr) return false;
  *out << "<xgeomap>" << kXmlEol;
  WriteTextLine(*out, "<name> ", name_, " </name>");
  for (XGeoVector* feature : features_)
    feature->XmlWrite(out);
  *out << "</xgeomap>" << kXmlEol;
  return out->good();
}
