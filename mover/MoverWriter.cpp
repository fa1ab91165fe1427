// SPDX-License-Identifier: MIT
#include "mover/MoverWriter.h"

#include <algorithm>
#include <cstdint>

#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoRepres.h"
#include "xgeo/model/XGeoSchema.h"
#include "xgeo/model/XGeoVector.h"

namespace {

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

std::string BasePath(XGeoClass* cls, const std::string& output_directory) {
  return output_directory + "/" + cls->Name();
}

}  // namespace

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
    columns.push_back({a.ShortName(static_cast<uint32_t>(i)), TypeText(a)});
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
  for (std::size_t k = 0; k < pairs; ++k)
    values_.push_back(attributes_[2 * k + 1]);
  (void)output_.Writer().WriteRow(values_);
}

void MoverWriter::WriteGeometry(XGeoVector* feature, const std::vector<XPt2D>& moved) {
  MifMidWriter& writer = output_.Writer();
  const XGeoRepres* repres = feature->Repres();
  const XGeoRepres style = repres != nullptr ? *repres : XGeoRepres::Default();
  const uint32_t color = MifColor(style.color);
  const uint32_t fill = MifColor(style.fill_color);

  const std::size_t n = moved.size();
  if (n < 2) {
    // A feature without a point is placed at its frame's upper left corner.
    const XFrame f = feature->Frame();
    point_.assign(1, n == 1 ? moved.front() : XPt2D(f.xmin, f.ymax));
    (void)writer.WriteObject(MifObject::kPoint, point_, part_sizes_);
    (void)writer.WriteSymbol(style.symbol, color, style.size);
    return;
  }

  FeaturePartSizes(feature, n, part_sizes_);
  const bool closed = feature->IsClosed();
  (void)writer.WriteObject(closed ? MifObject::kRegion : MifObject::kPline, moved, part_sizes_);
  (void)writer.WritePen(style.size, style.symbol, color);
  if (closed) (void)writer.WriteBrush(2, fill, fill);
}

bool MoverWriter::WriteEmpty(XGeoVector* feature) {
  WriteMidLine(feature);
  (void)output_.Writer().WriteNone();
  return output_.Good();
}

bool MoverWriter::Write(XGeoVector* feature, const std::vector<XPt2D>& moved) {
  WriteMidLine(feature);
  WriteGeometry(feature, moved);
  return output_.Good();
}
