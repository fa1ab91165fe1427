// SPDX-License-Identifier: MIT
#include "testsupport/TinyLayers.h"

#include <algorithm>
#include <cstdio>

#include "testsupport/DbaseBytes.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ShapefileBytes.h"

namespace xgeo_test {

namespace {

// Writes one list of polygon features either as a shapefile with its dBASE table or as a MIF/MID
// pair. Each writer builds both of its files in memory in a single pass, so shape n and attribute
// row n belong to the same feature, and only then writes them out.
constexpr uint32_t kPolygon = 5;
constexpr std::size_t kDbfNameSize = 10;

std::string WithExtension(const std::string& path, const std::string& ext) {
  // "a/b.shp" becomes "a/b" plus ext. With no dot at all, npos keeps the whole path and ext is
  // appended.
  return path.substr(0, path.find_last_of('.')) + ext;
}

// Bounding box of the vertices of every feature; zeros when there is none.
struct Box {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  bool empty = true;
  void Add(const XPt2D& p) {
    // The first point replaces the initial zeros, otherwise the origin would be part of every box.
    if (empty) {
      xmin = xmax = p.x;
      ymin = ymax = p.y;
      empty = false;
      return;
    }
    xmin = std::min(xmin, p.x);
    ymin = std::min(ymin, p.y);
    xmax = std::max(xmax, p.x);
    ymax = std::max(ymax, p.y);
  }
};

Box LayerBox(const std::vector<TinyFeature>& features) {
  Box box;
  for (const TinyFeature& f : features) {
    for (const Ring& r : f.parts) {
      for (const XPt2D& p : r)
        box.Add(p);
    }
  }
  return box;
}

std::string PolygonContent(const TinyFeature& f) {
  std::vector<uint32_t> starts;
  std::vector<ShpPoint> points;
  for (const Ring& r : f.parts) {
    // Taken before the ring's points are added, so it is the index of its first vertex: rings of 5
    // and 4 points start at 0 and 5.
    starts.push_back(static_cast<uint32_t>(points.size()));
    for (const XPt2D& p : r)
      points.push_back({p.x, p.y, 0.0});
  }
  return PolyContent(kPolygon, starts, points);
}

}  // namespace

bool WriteTinyShapefile(const std::string& shp_path, const std::string& field,
                        const std::vector<TinyFeature>& features, uint8_t width) {
  const Box box = LayerBox(features);
  ShpBuilder shp(kPolygon, box.xmin, box.ymin, box.xmax, box.ymax);
  // Ten characters leave room for a terminating zero in the 11-byte dBASE name.
  DbfBuilder dbf({{field.substr(0, kDbfNameSize), 'C', width, 0}});
  for (const TinyFeature& f : features) {
    if (f.parts.empty()) {
      shp.AddNull();
    } else {
      shp.AddRecord(PolygonContent(f));
    }
    // Outside the branch, so that a null shape still gets its row.
    dbf.AddRecord(f.key);
  }
  const bool shp_ok = WriteFileBytes(shp_path, shp.Bytes());
  // The write stands left of &&, so the table is attempted even when the shapefile failed.
  return WriteFileBytes(WithExtension(shp_path, ".dbf"), dbf.Bytes()) && shp_ok;
}

bool WriteTinyMifMid(const std::string& mif_path, const std::string& field,
                     const std::vector<TinyFeature>& features) {
  std::string mif = "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\n";
  mif += "CoordSys NonEarth Units \"m\" Bounds (0, 0) (10000000, 10000000)\r\n";
  mif += "Columns 1\r\n  " + field + " Char(20)\r\nData\r\n\r\n";
  std::string mid;
  char buffer[64];
  for (const TinyFeature& f : features) {
    if (f.parts.empty()) {
      mif += "NONE\r\n";
    } else {
      mif += "Region  " + std::to_string(f.parts.size()) + "\r\n";
      for (const Ring& r : f.parts) {
        mif += "  " + std::to_string(r.size()) + "\r\n";
        for (const XPt2D& p : r) {
          std::snprintf(buffer, sizeof buffer, "%.3f %.3f\r\n", p.x, p.y);
          mif += buffer;
        }
      }
    }
    // Quoted, so that a comma in the key is not taken for the delimiter.
    mid += "\"" + f.key + "\"\r\n";
  }
  const bool mif_ok = WriteFileBytes(mif_path, mif);
  return WriteFileBytes(WithExtension(mif_path, ".mid"), mid) && mif_ok;
}

}  // namespace xgeo_test
