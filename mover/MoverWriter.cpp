#include "mover/MoverWriter.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <ios>

#include "common/FixedNumber.h"
#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoRepres.h"
#include "xgeo/model/XGeoSchema.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

std::string TypeText(const XGeoAttribut& a) {
  switch (a.type) {
    case ATTR_BOOL:
      return " char (20)";
    case ATTR_INT16:
      return " smallint";
    case ATTR_INT32:
      return " integer";
    case ATTR_DOUBLE:
      return " decimal (10,2)";
    case ATTR_STRING:
      return " char (" + std::to_string(a.length) + ")";
    case ATTR_LIST:
      return " char (40)";
    case ATTR_NUMERIC_N:
    case ATTR_NUMERIC_F:
      return " decimal (" + std::to_string(a.length) + "," + std::to_string(a.dec_count) + ")";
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

void MoverWriter::WriteLine(std::ofstream& out, const std::string& text) {
  out << text << "\r\n";
  out.flush();
}

bool MoverWriter::Open(XGeoClass* cls, const std::string& output_directory) {
  const auto mode = std::ios::out | std::ios::binary | std::ios::trunc;
  failed_path_.clear();
  mif_.open(MifPath(cls, output_directory), mode);
  if (!mif_.good()) {
    failed_path_ = MifPath(cls, output_directory);
    return false;
  }
  mid_.open(MidPath(cls, output_directory), mode);
  if (!mid_.good()) {
    failed_path_ = MidPath(cls, output_directory);
    return false;
  }

  class_ = cls;
  // Geographic coordinates (degrees) need more decimals than metres.
  mif_ << std::fixed << std::setprecision(XGeoPref::Projection == PROJECTION_GEOGRAPHIC ? 6 : 2);
  WriteLine(mif_, "VERSION 300");
  WriteLine(mif_, "Charset \"WindowsLatin1\"");
  WriteLine(mif_, ProjectionCoordSys(XGeoPref::Projection));
  if (cls->Features().empty()) return true;
  WriteColumns();
  WriteLine(mif_, "DATA");
  return true;
}

void MoverWriter::WriteColumns() {
  const std::vector<XGeoAttribut>& attributes = class_->Schema().Attributes();
  if (!attributes.empty()) {
    WriteLine(mif_, "COLUMNS " + std::to_string(attributes.size()));
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      const XGeoAttribut& a = attributes[i];
      WriteLine(mif_, a.ShortName(static_cast<uint32_t>(i)) + TypeText(a));
    }
    return;
  }

  // No schema: the columns come from the first feature's own attributes.
  XGeoVector* first = class_->Features().front();
  std::vector<std::string> list;
  (void)first->ReadAttributes(list);
  const std::size_t pairs = list.size() / 2;
  if (pairs >= 1) {
    WriteLine(mif_, "COLUMNS " + std::to_string(pairs));
    for (std::size_t k = 0; k < pairs; ++k)
      WriteLine(mif_, list[2 * k] + " char (40)");
  } else if (!first->Name().empty()) {
    WriteLine(mif_, "COLUMNS 2");
    WriteLine(mif_, "NOM char (40)");
    WriteLine(mif_, "IMPORTANCE smallint");
  } else {
    WriteLine(mif_, "COLUMNS 0");
  }
}

void MoverWriter::WriteMidLine(XGeoVector* feature) {
  std::vector<std::string> list;
  (void)feature->ReadAttributes(list);
  if (class_ != nullptr && !class_->Schema().Attributes().empty()) {
    (void)class_->Schema().Conform(list);
  }
  const std::size_t pairs = list.size() / 2;
  if (pairs == 0) return;
  std::string line;
  for (std::size_t k = 0; k < pairs; ++k) {
    if (k > 0) line += '\t';
    line += list[2 * k + 1];
  }
  WriteLine(mid_, line);
}

void MoverWriter::WritePoint(const XPt2D& p) {
  WriteFixed(mif_, p.x);
  mif_ << ' ';
  WriteFixed(mif_, p.y);
  mif_ << "\r\n";
  mif_.flush();
}

bool MoverWriter::Write(XGeoVector* feature, const std::vector<XPt2D>& moved) {
  WriteMidLine(feature);

  const XGeoRepres* repres = feature->Repres();
  const XGeoRepres style = repres != nullptr ? *repres : XGeoRepres::Default();
  const uint32_t color = MifColor(style.color);
  const uint32_t fill = MifColor(style.fill_color);
  const uint32_t symbol = style.symbol;
  const unsigned size = style.size;

  const std::size_t n = moved.size();
  if (n < 2) {
    XPt2D p;
    if (n == 1) {
      p = moved.front();
    } else {
      const XFrame f = feature->Frame();
      p = XPt2D(f.xmin, f.ymax);
    }
    mif_ << "POINT ";
    WritePoint(p);
    mif_ << "\tSYMBOL (" << symbol << ", " << color << ", " << size << ")\r\n";
    mif_.flush();
    return true;
  }

  // A feature with vertices but no part (a multi-point) is written as one part.
  const uint32_t p = std::max<uint32_t>(feature->NbPart(), 1);
  const bool closed = feature->IsClosed();
  if (closed) {
    WriteLine(mif_, "REGION " + std::to_string(p));
  } else if (p < 2) {
    WriteLine(mif_, "PLINE");
  } else {
    WriteLine(mif_, "PLINE MULTIPLE " + std::to_string(p));
  }

  // Part starts clamped to the moved points, so that a damaged part table
  // cannot make the writer read past them.
  std::size_t start = 0;
  for (uint32_t j = 0; j < p; ++j) {
    std::size_t end = n;
    if (j + 1 < p)
      end = std::min<std::size_t>(std::max<std::size_t>(feature->Part(j + 1), start), n);
    WriteLine(mif_, std::to_string(end - start));
    for (std::size_t i = start; i < end; ++i)
      WritePoint(moved[i]);
    start = end;
  }

  mif_ << "\tPEN (" << size << ", " << symbol << ", " << color << ")\r\n";
  mif_.flush();
  if (closed) {
    mif_ << "\tBRUSH (2, " << fill << ", " << fill << ")\r\n";
    mif_.flush();
  }
  return true;
}
