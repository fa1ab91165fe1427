#include "common/CheckLayer.h"

#include <cmath>
#include <iomanip>

#include "common/FixedNumber.h"
#include "xgeo/core/XTextEncoding.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

constexpr const char* kEol = "\r\n";
// As the MIF outputs write them: degrees need more decimals than metres.
constexpr int kGeographicDecimals = 6;
constexpr int kProjectedDecimals = 2;

bool Finite(const std::vector<XPt2D>& line) {
  for (const XPt2D& p : line) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

void AppendEscaped(const std::string& utf8, std::string& out) {
  static const char* const kHex = "0123456789abcdef";
  out.push_back('"');
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      out += "\\u00";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace

std::string JsonString(const std::string& value, const std::string& charset) {
  std::string utf8;
  (void)AppendUtf8(value, charset, utf8);
  std::string quoted;
  AppendEscaped(utf8, quoted);
  return quoted;
}

std::string CheckLayer::PathFor(const std::string& base) {
  return base + "_controle.geojson";
}

bool CheckLayer::Open(const std::string& path, int32_t projection, const std::string& charset,
                      OutputCapacity* capacity) {
  if (!file_.Open(path, capacity)) return false;
  open_ = true;
  charset_ = charset;
  decimals_ = projection == PROJECTION_GEOGRAPHIC ? kGeographicDecimals : kProjectedDecimals;
  std::ostream& out = file_.Stream();
  out << "{" << kEol << "\"type\": \"FeatureCollection\"," << kEol;
  const int32_t epsg = ProjectionEpsgCode(projection);
  if (epsg > 0) {
    out << "\"crs\": {\"type\": \"name\", \"properties\": {\"name\": \"urn:ogc:def:crs:EPSG::"
        << epsg << "\"}}," << kEol;
  }
  out << "\"features\": [" << kEol;
  // A head that cannot be written shows in Good, as for the other outputs.
  return true;
}

void CheckLayer::BeginFeature(const std::vector<XPt2D>& line) {
  if (!open_) return;
  std::ostream& out = file_.Stream();
  if (features_ > 0) out << "," << kEol;
  ++features_;
  out << "{\"type\": \"Feature\", \"geometry\": ";
  if (line.size() < 2 || !Finite(line)) {
    out << "null";
  } else {
    out << "{\"type\": \"LineString\", \"coordinates\": [";
    out << std::fixed << std::setprecision(decimals_);
    for (std::size_t i = 0; i < line.size(); ++i) {
      out << (i == 0 ? "[" : ", [");
      WriteFixed(out, line[i].x);
      out << ", ";
      WriteFixed(out, line[i].y);
      out << "]";
    }
    out << "]}";
  }
  out << ", \"properties\": {";
  first_property_ = true;
}

void CheckLayer::Name(const char* name) {
  std::ostream& out = file_.Stream();
  if (!first_property_) out << ", ";
  first_property_ = false;
  out << "\"" << name << "\": ";
}

void CheckLayer::Text(const char* name, const std::string& value) {
  if (!open_) return;
  Name(name);
  file_.Stream() << JsonString(value, charset_);
}

void CheckLayer::Number(const char* name, double value, int decimals) {
  if (!open_) return;
  Name(name);
  std::ostream& out = file_.Stream();
  if (!std::isfinite(value)) {
    out << "null";
    return;
  }
  out << std::fixed << std::setprecision(decimals);
  WriteFixed(out, value);
}

void CheckLayer::Integer(const char* name, int64_t value) {
  if (!open_) return;
  Name(name);
  file_.Stream() << value;
}

void CheckLayer::Null(const char* name) {
  if (!open_) return;
  Name(name);
  file_.Stream() << "null";
}

void CheckLayer::EndFeature() {
  if (open_) file_.Stream() << "}}";
}

bool CheckLayer::Finish() {
  if (!open_) return true;
  std::ostream& out = file_.Stream();
  if (features_ > 0) out << kEol;
  out << "]" << kEol << "}" << kEol;
  return file_.Flush();
}
