// SPDX-License-Identifier: MIT
#include "mover/MoverWriter.h"

#include <algorithm>
#include <cstdint>

#include "common/LayerFields.h"
#include "xgeo/formats/XShapefile.h"
#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoRepres.h"
#include "xgeo/model/XGeoSchema.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Sizes come from the attribute only for strings and numerics: length 8 with dec_count 3 gives
// "decimal (8,3)". A type without a case yields an empty text.
std::string TypeText(const XGeoAttribut& a) {
  switch (a.type) {
    case ATTR_BOOL:
      return "char (20)";
    case ATTR_INT16:
      return "smallint";
    case ATTR_INT32:
      return "integer";
    case ATTR_DOUBLE:
      return "decimal (10,2)";
    case ATTR_STRING:
      return "char (" + std::to_string(a.length) + ")";
    case ATTR_LIST:
      return "char (40)";
    case ATTR_NUMERIC_N:
    case ATTR_NUMERIC_F:
      return "decimal (" + std::to_string(a.length) + "," + std::to_string(a.dec_count) + ")";
    default:
      return std::string();
  }
}

// The MapInfo type of a field of a known kind: integers, dates and
// logicals keep their kind (a dBASE N of no decimals is an integer, D a
// date, L a logical); a real without width is a float.
std::string KindTypeText(const XOgrField& field, const XGeoAttribut& a) {
  switch (field.kind) {
    case XOgrFieldKind::Integer:
      return "integer";
    case XOgrFieldKind::Integer64:
      return "decimal (" + std::to_string(field.width > 0 ? field.width : 20) + ",0)";
    case XOgrFieldKind::Real:
      if (field.width <= 0) return "float";
      return "decimal (" + std::to_string(field.width) + "," + std::to_string(field.precision) +
             ")";
    case XOgrFieldKind::Date:
      return "date";
    case XOgrFieldKind::DateTime:
      return "datetime";
    case XOgrFieldKind::Boolean:
      return "logical";
    case XOgrFieldKind::String:
      break;
  }
  return TypeText(a);
}

std::string Digits(const std::string& text) {
  std::string digits;
  for (const char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  return digits;
}

// A value as its MapInfo column reads it. A missing number (blanks or the
// asterisks of dBASE) is written empty: MapInfo has no null number, and
// asterisks are no number to any reader. A missing date is written empty,
// which GDAL reads as null; dates are YYYYMMDD, date-times
// YYYYMMDDHHMMSSmmm, logicals T or F.
std::string KindValue(XOgrFieldKind kind, const std::string& value) {
  switch (kind) {
    case XOgrFieldKind::Integer:
    case XOgrFieldKind::Integer64:
    case XOgrFieldKind::Real: {
      if (IsMissingNumber(value)) return std::string();
      const std::size_t first = value.find_first_not_of(' ');
      return value.substr(first, value.find_last_not_of(' ') - first + 1);
    }
    case XOgrFieldKind::Date: {
      const std::string digits = Digits(value);
      if (digits.size() != 8 || digits == "00000000") return std::string();
      return digits;
    }
    case XOgrFieldKind::DateTime: {
      std::string digits = Digits(value);
      if (digits.size() < 8 || digits.find_first_not_of('0') == std::string::npos)
        return std::string();
      digits.resize(17, '0');
      return digits;
    }
    case XOgrFieldKind::Boolean: {
      const std::size_t first = value.find_first_not_of(' ');
      if (first == std::string::npos) return std::string();
      const char c = value[first];
      if (c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == '1') return "T";
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n' || c == '0') return "F";
      return std::string();
    }
    case XOgrFieldKind::String:
      break;
  }
  return value;
}

bool IsMultiPoint(const XGeoVector* feature) {
  const int type = feature->Type();
  return type == GEO_TYPE_MPOINT_2D || type == GEO_TYPE_MPOINT_3D;
}

// The geometry a feature is written with in a GDAL layer, as
// LayerOutput::Layout::shape numbers them: a point (under two vertices), a
// line, a polygon or a multi-point.
int FeatureShape(XGeoVector* feature) {
  if (IsMultiPoint(feature)) return 3;
  if (feature->NbPt() < 2) return 0;
  return feature->IsClosed() ? 2 : 1;
}

std::string BasePath(XGeoClass* cls, const std::string& output_directory) {
  return output_directory + "/" + cls->Name();
}

// The feature's object with the moved points and its style lines, as
// MapInfo draws it. A multi-point with points is a MULTIPOINT when
// multipoints is on, otherwise the point or line its count makes.
void WriteGeometry(MifMidWriter& writer, XGeoVector* feature, const std::vector<XPt2D>& moved,
                   bool multipoints, std::vector<XPt2D>& point,
                   std::vector<std::size_t>& part_sizes) {
  const XGeoRepres* repres = feature->Repres();
  const XGeoRepres style = repres != nullptr ? *repres : XGeoRepres::Default();
  const uint32_t color = MifColor(style.color);
  const uint32_t fill = MifColor(style.fill_color);

  const std::size_t n = moved.size();
  if (multipoints && n >= 1 && IsMultiPoint(feature)) {
    (void)writer.WriteObject(MifObject::kMultiPoint, moved, part_sizes);
    (void)writer.WriteSymbol(style.symbol, color, style.size);
    return;
  }
  if (n < 2) {
    // A feature without a point is placed at its frame's upper left corner.
    const XFrame f = feature->Frame();
    point.assign(1, n == 1 ? moved.front() : XPt2D(f.xmin, f.ymax));
    (void)writer.WriteObject(MifObject::kPoint, point, part_sizes);
    (void)writer.WriteSymbol(style.symbol, color, style.size);
    return;
  }

  FeaturePartSizes(feature, n, part_sizes);
  const bool closed = feature->IsClosed();
  (void)writer.WriteObject(closed ? MifObject::kRegion : MifObject::kPline, moved, part_sizes);
  (void)writer.WritePen(style.size, style.symbol, color);
  if (closed) (void)writer.WriteBrush(2, fill, fill);
}

}  // namespace

// Swaps the lowest and third bytes and drops the top one: a stored 255 becomes 16711680. The
// unsigned cast comes first so that a negative value shifts without sign bits: -1 gives 16777215.
uint32_t MifColor(int32_t stored) {
  const uint32_t v = static_cast<uint32_t>(stored);
  const uint32_t b0 = v & 0xFFu;
  const uint32_t b1 = (v >> 8) & 0xFFu;
  const uint32_t b2 = (v >> 16) & 0xFFu;
  return b0 * 65536u + b1 * 256u + b2;
}

std::string MoverWriter::MifPath(XGeoClass* cls, const std::string& output_directory) {
  return BasePath(cls, output_directory) + ".mif";
}

std::string MoverWriter::MidPath(XGeoClass* cls, const std::string& output_directory) {
  return BasePath(cls, output_directory) + ".mid";
}

bool MoverWriter::Open(XGeoClass* cls, const std::string& output_directory,
                       const MifOutputOptions& options) {
  if (!output_.Open(BasePath(cls, output_directory), options)) return false;
  class_ = cls;
  projection_ = options.projection;
  protection_ = options.protection;
  MifMidWriter& writer = output_.Writer();
  // An empty class gets the header alone. A failed write shows in Good.
  if (writer.WriteHeader() && !cls->Features().empty()) (void)writer.WriteColumns(Columns());
  (void)output_.Flush();
  return true;
}

std::vector<MifColumn> MoverWriter::Columns() const {
  std::vector<MifColumn> columns;
  const std::vector<XGeoAttribut>& attributes = class_->Schema().Attributes();
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const XGeoAttribut& a = attributes[i];
    columns.push_back({a.ShortName(static_cast<uint32_t>(i)),
                       i < kinds_.size() ? KindTypeText(kinds_[i], a) : TypeText(a)});
  }
  if (!columns.empty()) return columns;

  // No schema: the columns come from the first feature's own attributes.
  XGeoVector* first = class_->Features().front();
  std::vector<std::string> list;
  (void)first->ReadAttributes(list);
  for (std::size_t k = 0; k + 1 < list.size(); k += 2)
    columns.push_back({list[k], "char (40)"});
  if (columns.empty() && !first->Name().empty()) {
    columns.push_back({"NOM", "char (40)"});
    columns.push_back({"IMPORTANCE", "smallint"});
  }
  return columns;
}

void MoverWriter::WriteMidLine(XGeoVector* feature) {
  attributes_.clear();
  (void)feature->ReadAttributes(attributes_);
  if (class_ != nullptr && !class_->Schema().Attributes().empty()) {
    (void)class_->Schema().Conform(attributes_);
  }
  const std::size_t pairs = attributes_.size() / 2;
  if (pairs == 0) return;
  values_.clear();
  for (std::size_t k = 0; k < pairs; ++k) {
    std::string& value = attributes_[2 * k + 1];
    values_.push_back(k < kinds_.size() ? KindValue(kinds_[k].kind, value) : std::move(value));
  }
  (void)output_.Writer().WriteRow(values_);
}

std::string MoverWriter::LayerPath(XGeoClass* cls, const std::string& output_directory,
                                   const OutputFormat& format) {
  if (format.IsDatabase()) return output_directory;
  return LayerOutput::PathFor(format, BasePath(cls, output_directory));
}

std::string MoverWriter::LayerName(XGeoClass* cls, const OutputFormat& format) {
  return format.IsDatabase() ? cls->Name() + "_deplace" : cls->Name();
}

std::string MoverWriter::MixedShapes(XGeoClass* cls) {
  static const char* const kNames[] = {"points", "lignes", "polygones", "multi-points"};
  constexpr std::size_t kShapes = sizeof kNames / sizeof kNames[0];
  bool found[kShapes] = {};
  for (XGeoVector* feature : cls->Features())
    if ((feature->state & STATE_NO_GEOMETRY) == 0) found[FeatureShape(feature)] = true;
  std::vector<std::string> names;
  for (std::size_t k = 0; k < kShapes; ++k)
    if (found[k]) names.emplace_back(kNames[k]);
  if (names.size() < 2) return std::string();
  std::string text = names.front();
  for (std::size_t k = 1; k < names.size(); ++k)
    text += (k + 1 == names.size() ? " et " : ", ") + names[k];
  return text;
}

bool MoverWriter::OpenLayer(XGeoClass* cls, const XGeoBase& base,
                            const std::string& output_directory, const OutputFormat& format,
                            int epsg, const std::string& charset) {
  class_ = cls;
  LayerOutput::Layout layout;
  layout.fields = LayerFields(base, *cls);
  layout.charset = charset;
  layout.epsg = epsg;
  layout.blank_text_is_null =
      !base.Maps().empty() && dynamic_cast<const XShapefile*>(base.Maps().front()) != nullptr;
  int shape = -2;
  layout.single = true;
  std::vector<double> measures;
  for (XGeoVector* feature : cls->Features()) {
    // A record without geometry says nothing of the layer's kind.
    if ((feature->state & STATE_NO_GEOMETRY) != 0) continue;
    layout.z = layout.z || feature->Is3D();
    // Measures are read once a feature may hold them (a shapefile record
    // that has their bytes), until one has.
    layout.m = layout.m || feature->ReadMeasures(measures);
    const int kind = FeatureShape(feature);
    shape = shape == -2 || shape == kind ? kind : -1;
    if (layout.single && (kind == 1 || kind == 2)) layout.single = IsSingleFeature(*feature);
  }
  layout.shape = shape < 0 ? -1 : shape;
  if (!layer_.Open(format, LayerPath(cls, output_directory, format), LayerName(cls, format),
                   layout)) {
    layer_error_ = layer_.Error();
    return false;
  }
  return true;
}

bool MoverWriter::CommitLayer() {
  if (!layer_.IsOpen()) return true;
  return layer_.Commit();
}

bool MoverWriter::WriteEmpty(XGeoVector* feature) {
  if (layer_.IsOpen()) {
    // A feature without geometry keeps its values.
    point_.clear();
    part_sizes_.clear();
    LayerFeature out;
    out.source = feature;
    out.points = &point_;
    out.part_sizes = &part_sizes_;
    return layer_.Write(out);
  }
  WriteMidLine(feature);
  (void)output_.Writer().WriteNone();
  return output_.Good();
}

bool MoverWriter::Write(XGeoVector* feature, const std::vector<XPt2D>& moved) {
  if (layer_.IsOpen()) {
    const std::size_t n = moved.size();
    if (n < 2) {
      const XFrame f = feature->Frame();
      point_.assign(1, n == 1 ? moved.front() : XPt2D(f.xmin, f.ymax));
      part_sizes_.clear();
    } else {
      FeaturePartSizes(feature, n, part_sizes_);
    }
    LayerFeature out;
    out.source = feature;
    out.points = n < 2 ? &point_ : &moved;
    out.part_sizes = &part_sizes_;
    out.closed = n >= 2 && feature->IsClosed();
    // A multi-point stays one in the formats that have them.
    out.multipoint = n >= 1 && IsMultiPoint(feature);
    return layer_.Write(out);
  }
  WriteMidLine(feature);
  WriteGeometry(output_.Writer(), feature, moved, multipoint_objects_, point_, part_sizes_);
  return output_.Good();
}

bool MoverWriter::WriteMade(XGeoVector* feature, const std::string& object) {
  WriteMidLine(feature);
  output_.Files().front()->Stream().write(object.data(),
                                          static_cast<std::streamsize>(object.size()));
  return output_.Good();
}

MoverWriter::ObjectText::ObjectText(const MoverWriter& writer)
    : mif_(!writer.layer_.IsOpen()),
      writer_(mif_text_, mid_text_, writer.projection_),
      multipoint_objects_(writer.multipoint_objects_) {
  writer_.SetProtection(writer.protection_);
}

bool MoverWriter::ObjectText::Make(XGeoVector* feature, const std::vector<XPt2D>& moved,
                                   std::string& text) {
  if (!mif_ || !AllFinite(moved)) return false;
  mif_text_.Clear();
  WriteGeometry(writer_, feature, moved, multipoint_objects_, point_, part_sizes_);
  text = mif_text_.Text();
  return true;
}
