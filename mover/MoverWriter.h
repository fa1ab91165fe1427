// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "common/FeatureParts.h"
#include "common/MifMidOutput.h"
#include "xgeo/core/XPt2D.h"

class XGeoClass;
class XGeoVector;

// Writes the moved features of the file to transform as one MIF/MID pair named
// after its class, in the output directory, under the temporary names until
// the driver commits them. The files hold what is written until Flush: the
// driver flushes between whole features, so that a stopped run keeps the
// features it finished and never half of one.
class MoverWriter {
 public:
  MoverWriter() = default;
  MoverWriter(const MoverWriter&) = delete;
  MoverWriter& operator=(const MoverWriter&) = delete;

  // Creates the pair and writes the MIF header (and the columns and "DATA"
  // when the class has features). False when either file cannot be created
  // (FailedPath names it); a header that cannot be written shows in Good.
  [[nodiscard]] bool Open(XGeoClass* cls, const std::string& output_directory,
                          const MifOutputOptions& options);

  // One feature with its vertices replaced by the moved points (one per
  // vertex, in vertex order). False when a write failed (FailedPath names
  // the file).
  [[nodiscard]] bool Write(XGeoVector* feature, const std::vector<XPt2D>& moved);
  // One feature that could not be read: its row, and the object without
  // geometry.
  [[nodiscard]] bool WriteEmpty(XGeoVector* feature);

  // False once a write has failed (FailedPath then names the file).
  [[nodiscard]] bool Good() { return output_.Good(); }
  // Pushes the features written so far to the files; false when that fails.
  [[nodiscard]] bool Flush() { return output_.Flush(); }
  // Bytes written and not yet pushed.
  std::size_t Pending() const { return output_.Pending(); }
  // The file that could not be created or written.
  const std::string& FailedPath() const { return output_.FailedPath(); }
  // The pair's files, for CommitOutputs.
  std::vector<OutputFile*> Files() { return output_.Files(); }
  // Warnings about the values and names the writer had to change.
  std::vector<std::string> Warnings() const { return WriterWarnings(output_.Writer()); }

  // Paths of the pair for a class and an output directory.
  static std::string MifPath(XGeoClass* cls, const std::string& output_directory);
  static std::string MidPath(XGeoClass* cls, const std::string& output_directory);

 private:
  std::vector<MifColumn> Columns() const;
  void WriteMidLine(XGeoVector* feature);
  void WriteGeometry(XGeoVector* feature, const std::vector<XPt2D>& moved);

  MifMidOutput output_;
  XGeoClass* class_ = nullptr;           // not owned
  std::vector<std::string> attributes_;  // reused between features
  std::vector<std::string> values_;      // reused between features
  std::vector<std::size_t> part_sizes_;  // reused between features
  std::vector<XPt2D> point_;             // reused between features
};

// A colour as MapInfo wants it: the lowest and the third byte exchanged, the
// highest byte dropped (-1, "transparent", becomes 16777215).
uint32_t MifColor(int32_t stored);
