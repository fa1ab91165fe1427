#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "xgeo/core/XPt2D.h"

class XGeoClass;
class XGeoVector;

// Writes the moved features of the file to transform as one MIF/MID pair named
// after its class, in the output directory. Every line ends with CR LF and is
// flushed.
class MoverWriter {
 public:
  MoverWriter() = default;
  MoverWriter(const MoverWriter&) = delete;
  MoverWriter& operator=(const MoverWriter&) = delete;

  // Creates the pair and writes the MIF header (and the columns and "DATA"
  // when the class has features). False when either file cannot be created.
  [[nodiscard]] bool Open(XGeoClass* cls, const std::string& output_directory);

  // One feature with its vertices replaced by the moved points (one per
  // vertex, in vertex order).
  bool Write(XGeoVector* feature, const std::vector<XPt2D>& moved);

  // The file that Open could not create (empty after a successful Open).
  const std::string& FailedPath() const { return failed_path_; }

  // Paths of the pair for a class and an output directory.
  static std::string MifPath(XGeoClass* cls, const std::string& output_directory);
  static std::string MidPath(XGeoClass* cls, const std::string& output_directory);

 private:
  void WriteColumns();
  void WriteMidLine(XGeoVector* feature);
  void WriteLine(std::ofstream& out, const std::string& text);
  void WritePoint(const XPt2D& p);

  std::ofstream mif_;
  std::ofstream mid_;
  XGeoClass* class_ = nullptr;  // not owned
  std::string failed_path_;
};

// A colour as MapInfo wants it: the lowest and the third byte exchanged, the
// highest byte dropped (-1, "transparent", becomes 16777215).
uint32_t MifColor(int32_t stored);
