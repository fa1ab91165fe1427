// SPDX-License-Identifier: MIT
#include "common/CheckLayer.h"

#include "xgeo/projections/XProjectionCatalog.h"

namespace {

constexpr const char* kEol = "\r\n";
// As the MIF outputs write them: degrees need more decimals than metres.
constexpr int kGeographicDecimals = 6;
constexpr int kProjectedDecimals = 2;

}  // namespace

std::string CheckLayer::PathFor(const std::string& base) {
  return base + "_controle.geojson";
}

bool CheckLayer::Open(const std::string& path, int32_t projection, const std::string& charset,
                      OutputCapacity* capacity) {
  if (!file_.Open(path, capacity)) return false;
  open_ = true;
  charset_ = charset;
  decimals_ = projection == PROJECTION_GEOGRAPHIC ? kGeographicDecimals : kProjectedDecimals;
  feature_ = NewFeatures();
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
  if (open_) feature_.BeginFeature(line, count);
}

void CheckLayer::Text(const char* name, const std::string& value) {
  if (open_) feature_.Text(name, value);
}

void CheckLayer::Number(const char* name, double value, int decimals) {
  if (open_) feature_.Number(name, value, decimals);
}

void CheckLayer::Integer(const char* name, int64_t value) {
  if (open_) feature_.Integer(name, value);
}

void CheckLayer::Null(const char* name) {
  if (open_) feature_.Null(name);
}

void CheckLayer::EndFeature() {
  if (!open_) return;
  feature_.EndFeature();
  Append(feature_);
}

void CheckLayer::Append(CheckFeatures& features) {
  if (open_ && features.Count() > 0) {
    // The first feature of the layer follows the head, not a feature.
    const std::size_t skip = features_ == 0 ? CheckFeatures::kSeparatorSize : 0;
    const std::string& text = features.Formatted();
    file_.Stream().write(text.data() + skip, static_cast<std::streamsize>(text.size() - skip));
    features_ += features.Count();
  }
  features.Clear();
}

bool CheckLayer::Finish() {
  if (!open_) return true;
  std::ostream& out = file_.Stream();
  if (features_ > 0) out << kEol;
  out << "]" << kEol << "}" << kEol;
  return file_.Flush();
}
