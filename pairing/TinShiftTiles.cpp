// SPDX-License-Identifier: MIT
#include "pairing/TinShiftTiles.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "common/FixedNumber.h"
#include "common/ParallelRanges.h"

namespace {

// Each tile's file also holds the points within this share of its side
// around it.
constexpr double kOverlap = 0.1;

// A point of the file takes at least this many bytes (four coordinates of
// seven digits or more and two triangles): a square whose points make more
// than the limit at this rate is cut without being written first.
constexpr std::size_t kLeastBytesPerPoint = 80;

// A square with fewer points is written whole whatever its size: it cannot
// come from a sound triangulation file being too large.
constexpr std::size_t kSmallestTile = 32;

// The tile's file, and its triangle count.
void Render(std::vector<ControlPoint> points, const DeformationHeader& header, TinShiftTile& tile) {
  const std::vector<ControlTriangle> triangles = TriangulateControlPoints(points);
  std::ostringstream out;
  WriteTinShift(out, header, points, triangles);
  tile.text = out.str();
  tile.points = points.size();
  tile.triangles = triangles.size();
}

bool Holds(const XFrame& f, const XPt2D& p) {
  return p.x >= f.xmin && p.x <= f.xmax && p.y >= f.ymin && p.y <= f.ymax;
}

std::vector<ControlPoint> PointsNear(const std::vector<ControlPoint>& points, const XFrame& area) {
  const double margin = kOverlap * std::max(area.xmax - area.xmin, area.ymax - area.ymin);
  const XFrame widened(area.xmin - margin, area.ymin - margin, area.xmax + margin,
                       area.ymax + margin);
  std::vector<ControlPoint> near;
  for (const ControlPoint& p : points) {
    if (Holds(widened, p.before)) near.push_back(p);
  }
  return near;
}

std::array<XFrame, 4> Quarters(const XFrame& area) {
  const double xm = 0.5 * (area.xmin + area.xmax);
  const double ym = 0.5 * (area.ymin + area.ymax);
  return {XFrame(area.xmin, area.ymin, xm, ym), XFrame(xm, area.ymin, area.xmax, ym),
          XFrame(area.xmin, ym, xm, area.ymax), XFrame(xm, ym, area.xmax, area.ymax)};
}

// A square to write, with the points its file holds.
struct Candidate {
  XFrame area;
  std::vector<ControlPoint> points;
};

// The squares, in order, cut while their points surely make too large a
// file: what is left to write and measure.
void Cut(std::vector<ControlPoint> near, const XFrame& area, std::size_t max_bytes,
         std::vector<Candidate>& out) {
  if (near.size() <= max_bytes / kLeastBytesPerPoint || near.size() < kSmallestTile) {
    out.push_back({area, std::move(near)});
    return;
  }
  for (const XFrame& quarter : Quarters(area))
    Cut(PointsNear(near, quarter), quarter, max_bytes, out);
}

// A square written, and quartered again while its file passes max_bytes.
void Settle(Candidate candidate, TinShiftTile tile, const DeformationHeader& header,
            std::size_t max_bytes, std::vector<TinShiftTile>& tiles) {
  if (tile.text.size() <= max_bytes || candidate.points.size() < kSmallestTile) {
    tiles.push_back(std::move(tile));
    return;
  }
  for (const XFrame& quarter : Quarters(candidate.area)) {
    Candidate part{quarter, PointsNear(candidate.points, quarter)};
    TinShiftTile written;
    written.area = quarter;
    Render(part.points, header, written);
    Settle(std::move(part), std::move(written), header, max_bytes, tiles);
  }
}

}  // namespace

std::vector<TinShiftTile> TinShiftTiles(const std::vector<ControlPoint>& points,
                                        const DeformationHeader& header, std::size_t max_bytes,
                                        std::size_t threads) {
  std::vector<TinShiftTile> tiles;
  if (points.empty()) {
    TinShiftTile empty;
    Render(points, header, empty);
    tiles.push_back(std::move(empty));
    return tiles;
  }
  XFrame extent(points.front().before.x, points.front().before.y, points.front().before.x,
                points.front().before.y);
  for (const ControlPoint& p : points)
    extent += XFrame(p.before.x, p.before.y, p.before.x, p.before.y);
  // A square, so that quarters stay square.
  const double side = std::max(extent.xmax - extent.xmin, extent.ymax - extent.ymin);
  std::vector<Candidate> candidates;
  Cut(points, XFrame(extent.xmin, extent.ymin, extent.xmin + side, extent.ymin + side), max_bytes,
      candidates);
  // Each square's triangulation on its own: the squares share the threads,
  // the tiles keep the squares' order.
  std::vector<TinShiftTile> written(candidates.size());
  RunInRanges(threads, candidates.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t k = begin; k < end; ++k) {
      written[k].area = candidates[k].area;
      Render(candidates[k].points, header, written[k]);
    }
  });
  for (std::size_t k = 0; k < candidates.size(); ++k)
    Settle(std::move(candidates[k]), std::move(written[k]), header, max_bytes, tiles);
  return tiles;
}

std::string TinShiftTileIndex(const std::vector<TinShiftTile>& tiles,
                              const DeformationHeader& header,
                              const std::vector<std::string>& file_names) {
  std::string text = "{\n\"type\": \"FeatureCollection\",\n";
  if (header.epsg > 0)
    text += "\"crs\": {\"type\": \"name\", \"properties\": {\"name\": \"urn:ogc:def:crs:EPSG::" +
            std::to_string(header.epsg) + "\"}},\n";
  text += "\"features\": [";
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    const XFrame& a = tiles[k].area;
    text += k == 0 ? "\n" : ",\n";
    text += "{\"type\": \"Feature\", \"properties\": {\"fichier\": \"" + file_names[k] +
            "\", \"points\": " + std::to_string(tiles[k].points) +
            "}, \"geometry\": {\"type\": \"Polygon\", \"coordinates\": [[";
    AppendFixedPair(text, "[", a.xmin, ",", a.ymin, "],", header.decimals);
    AppendFixedPair(text, "[", a.xmax, ",", a.ymin, "],", header.decimals);
    AppendFixedPair(text, "[", a.xmax, ",", a.ymax, "],", header.decimals);
    AppendFixedPair(text, "[", a.xmin, ",", a.ymax, "],", header.decimals);
    AppendFixedPair(text, "[", a.xmin, ",", a.ymin, "]", header.decimals);
    text += "]]}}";
  }
  text += "\n]\n}\n";
  return text;
}
