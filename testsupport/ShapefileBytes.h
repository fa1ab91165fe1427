// SPDX-License-Identifier: MIT
#pragma once

// Shapefiles (.shp) built byte by byte: a header, then records of any shape
// type, well-formed or deliberately broken by the caller.

#include <cstdint>
#include <string>
#include <vector>

namespace xgeo_test {

// Header given at construction; AddRecord keeps the file length up to date.
class ShpBuilder {
 public:
  explicit ShpBuilder(uint32_t shape_type, double xmin = 0, double ymin = 0, double xmax = 0,
                      double ymax = 0);
  uint32_t Type() const { return type_; }

  // Appends one record with the given content (shape type included).
  void AddRecord(const std::string& content);
  void AddNull();
  std::string& Bytes() { return bytes_; }

 private:
  uint32_t type_;
  uint32_t count_ = 0;
  std::string bytes_;
};

struct ShpPoint {
  double x, y, z;
};

// Content of a point record (types 1, 11, 21).
std::string PointContent(uint32_t type, double x, double y, double z = 0, double m = 0);

bool HasZ(uint32_t type);
bool HasM(uint32_t type);

// Content of a multi-point (8, 18, 28) or a poly record (3, 5, 13, 15, 23,
// 25), with the bounding box of the points. parts is empty for multi-points.
// M values are written as zeros.
std::string PolyContent(uint32_t type, const std::vector<uint32_t>& parts,
                        const std::vector<ShpPoint>& pts);
// The same with the given measures after the vertices (and elevations),
// one per vertex, with their range; none at all when ms is empty.
std::string PolyContentM(uint32_t type, const std::vector<uint32_t>& parts,
                         const std::vector<ShpPoint>& pts, const std::vector<double>& ms);

}  // namespace xgeo_test
