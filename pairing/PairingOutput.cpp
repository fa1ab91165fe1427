// Output files of the pairing engine: deformation vectors and paired
// polygons as MapInfo MIF/MID.
#include <cmath>
#include <iomanip>
#include <locale>

#include "common/FixedNumber.h"
#include "pairing/PairingEngine.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

constexpr const char* kEol = "\r\n";

// Binary mode: line ends are written explicitly as CR LF on every platform.
bool OpenText(std::ofstream& stream, const std::string& path) {
  stream.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
  stream.imbue(std::locale::classic());
  return stream.is_open();
}

// One "x y" coordinate line.
void WritePoint(std::ofstream& mif, const XPt2D& p) {
  WriteFixed(mif, p.x);
  mif << ' ';
  WriteFixed(mif, p.y);
  mif << kEol;
}

void WriteHeader(std::ofstream& mif) {
  mif << "VERSION 300" << kEol;
  mif << "Charset \"WindowsLatin1\"" << kEol;
  mif << ProjectionCoordSys(XGeoPref::Projection) << kEol;
  mif << "COLUMNS 3" << kEol;
  mif << "JOINT_VALUE "
      << "char (40)" << kEol;
  mif << "PART "
      << "Integer" << kEol;
  mif << "NUM "
      << "Integer" << kEol;
  mif << "DATA" << kEol;
}

void SetNumberFormat(std::ofstream& mif) {
  mif << std::fixed << std::setprecision(XGeoPref::Projection == PROJECTION_GEOGRAPHIC ? 6 : 2);
}

}  // namespace

bool PairingEngine::OpenOutputs(const std::string& base_name, bool polygons) {
  polygon_writing_ = polygons;
  failed_output_.clear();
  const std::string names[4] = {base_name + "_vec.mif", base_name + "_vec.mid",
                                base_name + "_poly.mif", base_name + "_poly.mid"};
  std::ofstream* streams[4] = {&vec_mif_, &vec_mid_, &poly_mif_, &poly_mid_};
  const int count = polygons ? 4 : 2;
  for (int i = 0; i < count; ++i) {
    if (!OpenText(*streams[i], names[i])) {
      failed_output_ = names[i];
      return false;
    }
  }
  SetNumberFormat(vec_mif_);
  WriteHeader(vec_mif_);
  if (polygons) {
    SetNumberFormat(poly_mif_);
    WriteHeader(poly_mif_);
  }
  return true;
}

bool PairingEngine::WriteVectors(const std::string& key, uint32_t part) {
  if (homologous_before_.size() != homologous_after_.size()) return false;
  for (std::size_t i = 0; i < homologous_before_.size(); ++i) {
    const XPt2D& b = homologous_before_[i];
    const XPt2D& a = homologous_after_[i];
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    // NUM keeps the pair's position, so short vectors leave gaps.
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > min_vector_size_)) continue;
    if (vector_observer_) vector_observer_(length, key);
    vec_mif_ << "PLINE" << kEol << "2" << kEol;
    WritePoint(vec_mif_, b);
    WritePoint(vec_mif_, a);
    vec_mid_ << key << '\t' << part << '\t' << i << kEol;
  }
  return true;
}

void PairingEngine::WriteRegion(const std::vector<XPt2D>& points) {
  poly_mif_ << "REGION " << polygon_sizes_.size() << kEol;
  std::size_t next = 0;
  for (const int32_t size : polygon_sizes_) {
    poly_mif_ << size << kEol;
    for (int32_t k = 0; k < size && next < points.size(); ++k, ++next) {
      WritePoint(poly_mif_, points[next]);
    }
  }
}

bool PairingEngine::WritePolygons(const std::string& key) {
  if (!polygon_writing_) return true;
  WriteRegion(polygons_before_);
  poly_mid_ << key << '\t' << "0" << '\t' << "0" << kEol;
  WriteRegion(polygons_after_);
  poly_mid_ << key << '\t' << "0" << '\t' << "1" << kEol;
  return true;
}
