// SPDX-License-Identifier: MIT
#include "pairing/DeformationFiles.h"

#include "common/FixedNumber.h"

namespace {

// Text is handed to the stream in blocks of about this size: one call per
// block rather than per number.
constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

// The writers call this after each record with always false, so a block can pass kBlockBytes by at
// most the last record. Their closing call passes true and hands over whatever is left, however
// short.
void FlushBlock(std::ostream& out, std::string& block, bool always) {
  if (!always && block.size() < kBlockBytes) return;
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
  block.clear();
}

// Names and versions are the program's and the user's result name: quotes,
// backslashes and control bytes are escaped, other bytes kept.
std::string JsonText(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char ch : text) {
    // Where char is signed, a byte such as 0xE9 would be negative, pass the test below 0x20 and
    // index kHex out of range; as unsigned it is 233 and is kept as it is.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += ch;
    } else if (c < 0x20) {
      quoted += "\\u00";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 0xF];
    } else {
      quoted += ch;
    }
  }
  return quoted + "\"";
}

std::string CrsName(int32_t epsg) {
  return "EPSG:" + std::to_string(epsg);
}

}  // namespace

// The triangles hold positions in points, so points must be in the very order they were
// triangulated in; reordering either list alone would tie triangles to the wrong corners.
void WriteTinShift(std::ostream& out, const DeformationHeader& header,
                   const std::vector<ControlPoint>& points,
                   const std::vector<ControlTriangle>& triangles) {
  std::string block;
  block += "{\n\"file_type\": \"triangulation_file\",\n\"format_version\": \"1.1\",\n";
  block += "\"name\": " + JsonText(header.name) + ",\n";
  block += "\"version\": " + JsonText(header.version) + ",\n";
  block +=
      "\"description\": \"Deformation trouvee par TarvoPairing entre les parcelles avant et apres "
      ": "
      "coins homologues triangules (Delaunay)\",\n";
  // Without a code both members are left out rather than naming EPSG:0. Input and output are the
  // same system, since the deformation moves points within it.
  if (header.epsg > 0) {
    block += "\"input_crs\": \"" + CrsName(header.epsg) + "\",\n";
    block += "\"output_crs\": \"" + CrsName(header.epsg) + "\",\n";
  }
  block += "\"transformed_components\": [\"horizontal\"],\n";
  block += "\"fallback_strategy\": \"nearest_side\",\n";
  // These names fix the order of the numbers in each row below: source is the before position,
  // target the after one. Change one and the other must follow.
  block += "\"vertices_columns\": [\"source_x\", \"source_y\", \"target_x\", \"target_y\"],\n";
  block += "\"triangles_columns\": [\"idx_vertex1\", \"idx_vertex2\", \"idx_vertex3\"],\n";
  block += "\"vertices\": [";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const ControlPoint& p = points[i];
    // The separator goes before each row but the first, so no comma trails the last one, which
    // JSON forbids, and an empty list still closes as [].
    block += i == 0 ? "\n" : ",\n";
    // Two calls build one row: the first opens the bracket and ends on a comma, the second closes
    // it, giving [before x,before y,after x,after y].
    AppendFixedPair(block, "[", p.before.x, ",", p.before.y, ",", header.decimals);
    AppendFixedPair(block, "", p.after.x, ",", p.after.y, "]", header.decimals);
    FlushBlock(out, block, false);
  }
  block += "],\n\"triangles\": [";
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const ControlTriangle& t = triangles[i];
    block += i == 0 ? "\n[" : ",\n[";
    block += std::to_string(t.a) + "," + std::to_string(t.b) + "," + std::to_string(t.c) + "]";
    FlushBlock(out, block, false);
  }
  block += "]\n}\n";
  FlushBlock(out, block, true);
}

void WriteGeoreferencerPoints(std::ostream& out, const DeformationHeader& header,
                              const std::vector<ControlPoint>& points) {
  std::string block;
  if (header.epsg > 0) block += "#CRS: " + CrsName(header.epsg) + "\n";
  block += "mapX,mapY,sourceX,sourceY,enable,dX,dY,residual\n";
  for (const ControlPoint& p : points) {
    // The map side, the after position, comes first here, as the column line says: the reverse of
    // the order in the other two files.
    AppendFixedPair(block, "", p.after.x, ",", p.after.y, ",", header.decimals);
    // The trailing constants fill enable with 1 and dX, dY and residual with 0.
    AppendFixedPair(block, "", p.before.x, ",", p.before.y, ",1,0,0,0\n", header.decimals);
    FlushBlock(out, block, false);
  }
  FlushBlock(out, block, true);
}

void WriteGdalControlPoints(std::ostream& out, const DeformationHeader& header,
                            const std::vector<ControlPoint>& points) {
  std::string block;
  block += "# " + header.name + " : coins homologues trouves par TarvoPairing " + header.version;
  if (header.epsg > 0) block += ", en " + CrsName(header.epsg);
  block += "\n";
  for (const ControlPoint& p : points) {
    // The before position takes the place of the pixel and line that -gcp expects first, and the
    // after position that of the ground coordinates.
    AppendFixedPair(block, "-gcp ", p.before.x, " ", p.before.y, " ", header.decimals);
    AppendFixedPair(block, "", p.after.x, " ", p.after.y, "\n", header.decimals);
    FlushBlock(out, block, false);
  }
  FlushBlock(out, block, true);
}
