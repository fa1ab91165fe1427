#include "common/CheckLayer.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/FixedNumber.h"
#include "xgeo/core/XTextEncoding.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

constexpr const char* kEol = "\r\n";
// As the MIF outputs write them: degrees need more decimals than metres.
constexpr int kGeographicDecimals = 6;
constexpr int kProjectedDecimals = 2;

bool Finite(const XPt2D* line, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(line[i].x) || !std::isfinite(line[i].y)) return false;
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

// A feature is made in a buffer and written at once: the stream's
// operators, called a dozen times per feature, cost more than the rest.
void CheckLayer::BeginFeature(const XPt2D* line, std::size_t count) {
  if (!open_) return;
  feature_.clear();
  if (features_ > 0) feature_.append(",").append(kEol);
  ++features_;
  feature_ += "{\"type\": \"Feature\", \"geometry\": ";
  if (count < 2 || !Finite(line, count)) {
    feature_ += "null";
  } else {
    feature_ += "{\"type\": \"LineString\", \"coordinates\": [";
    for (std::size_t i = 0; i < count; ++i) {
      feature_ += i == 0 ? "[" : ", [";
      AppendFixed(feature_, line[i].x, decimals_);
      feature_ += ", ";
      AppendFixed(feature_, line[i].y, decimals_);
      feature_ += "]";
    }
    feature_ += "]}";
  }
  feature_ += ", \"properties\": {";
  first_property_ = true;
}

void CheckLayer::Name(const char* name) {
  if (!first_property_) feature_ += ", ";
  first_property_ = false;
  feature_.append("\"").append(name).append("\": ");
}

void CheckLayer::Text(const char* name, const std::string& value) {
  if (!open_) return;
  Name(name);
  utf8_.clear();
  (void)AppendUtf8(value, charset_, utf8_);
  AppendEscaped(utf8_, feature_);
}

void CheckLayer::Number(const char* name, double value, int decimals) {
  if (!open_) return;
  Name(name);
  if (!std::isfinite(value)) {
    feature_ += "null";
    return;
  }
  AppendFixed(feature_, value, decimals);
}

void CheckLayer::Integer(const char* name, int64_t value) {
  if (!open_) return;
  Name(name);
  char buffer[std::numeric_limits<int64_t>::digits10 + 3];
  feature_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void CheckLayer::Null(const char* name) {
  if (!open_) return;
  Name(name);
  feature_ += "null";
}

void CheckLayer::EndFeature() {
  if (!open_) return;
  feature_ += "}}";
  file_.Stream().write(feature_.data(), static_cast<std::streamsize>(feature_.size()));
}

bool CheckLayer::Finish() {
  if (!open_) return true;
  std::ostream& out = file_.Stream();
  if (features_ > 0) out << kEol;
  out << "]" << kEol << "}" << kEol;
  return file_.Flush();
}
