// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/FeatureParts.h"
#include "common/LayerOutput.h"
#include "common/MifMidOutput.h"
#include "common/TextStream.h"
#include "xgeo/core/XPt2D.h"

class XGeoBase;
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

  // The kinds of the class's fields (LayerFields), before Open: the columns
  // are then declared by kind (integer, date, logical...) and the values
  // written as their type reads them, a missing number or date empty.
  // Without, every column is declared by its schema type and every value
  // written as read, as earlier versions did.
  void SetFieldKinds(std::vector<XOgrField> kinds) { kinds_ = std::move(kinds); }
  // Before Open: multi-points written as MULTIPOINT objects (by default),
  // or as the PLINE that joins their points, as earlier versions did.
  void SetMultiPointObjects(bool on) { multipoint_objects_ = on; }

  // Creates the pair and writes the MIF header (and the columns and "DATA"
  // when the class has features). False when either file cannot be created
  // (FailedPath names it); a header that cannot be written shows in Good.
  [[nodiscard]] bool Open(XGeoClass* cls, const std::string& output_directory,
                          const MifOutputOptions& options);

  // Creates the layer of the moved features in a GDAL format instead: the
  // fields with their kinds (LayerFields), elevations and measures when the
  // input has them, the system of the given EPSG code. charset: of the
  // input's text. False when it cannot be created (FailedPath, LayerError).
  [[nodiscard]] bool OpenLayer(XGeoClass* cls, const XGeoBase& base,
                               const std::string& output_directory, const OutputFormat& format,
                               int epsg, const std::string& charset);
  // Puts the layer under its final name (nothing to do for MIF/MID, whose
  // files go through CommitOutputs); false when that fails.
  [[nodiscard]] bool CommitLayer();
  // Why the layer failed, in French; empty for MIF/MID.
  std::string LayerError() const { return layer_.IsOpen() ? layer_.Error() : layer_error_; }
  // The temporary files of the layer that exist.
  std::vector<std::string> LayerPartialFiles() const { return layer_.PartialFiles(); }

  // One feature with its vertices replaced by the moved points (one per
  // vertex, in vertex order). False when a write failed (FailedPath names
  // the file).
  [[nodiscard]] bool Write(XGeoVector* feature, const std::vector<XPt2D>& moved);
  // The MIF text of a moved feature (its object and style lines), made
  // apart from the files on any thread, in the layout of the writer it is
  // made for (opened): the moving threads make it, and the writing thread
  // puts it in order with WriteMade.
  class ObjectText {
   public:
    explicit ObjectText(const MoverWriter& writer);
    ObjectText(const ObjectText&) = delete;
    ObjectText& operator=(const ObjectText&) = delete;
    // False, with nothing made, when the writer writes a GDAL layer or the
    // moved points are not all finite (Write decides what to write then).
    bool Make(XGeoVector* feature, const std::vector<XPt2D>& moved, std::string& text);

   private:
    bool mif_;
    TextStream mif_text_, mid_text_;
    MifMidWriter writer_;
    bool multipoint_objects_;
    std::vector<std::size_t> part_sizes_;
    std::vector<XPt2D> point_;
  };
  // What Write writes, with the object made by ObjectText.
  [[nodiscard]] bool WriteMade(XGeoVector* feature, const std::string& object);

  // One feature that could not be read: its row, and the object without
  // geometry.
  [[nodiscard]] bool WriteEmpty(XGeoVector* feature);

  // False once a write has failed (FailedPath then names the file).
  [[nodiscard]] bool Good() { return layer_.IsOpen() ? layer_.Good() : output_.Good(); }
  // Pushes the features written so far to the files; false when that fails.
  [[nodiscard]] bool Flush() { return layer_.IsOpen() ? layer_.Good() : output_.Flush(); }
  // Bytes written and not yet pushed.
  std::size_t Pending() const { return layer_.IsOpen() ? 0 : output_.Pending(); }
  // The file that could not be created or written.
  const std::string& FailedPath() const {
    return layer_.IsOpen() || !layer_error_.empty() ? layer_.FinalPath() : output_.FailedPath();
  }
  // The pair's files, for CommitOutputs.
  std::vector<OutputFile*> Files() {
    return layer_.IsOpen() ? std::vector<OutputFile*>() : output_.Files();
  }
  // Warnings about the values and names the writer had to change.
  std::vector<std::string> Warnings() const {
    return layer_.IsOpen() ? std::vector<std::string>() : WriterWarnings(output_.Writer());
  }

  // Paths of the pair for a class and an output directory.
  static std::string MifPath(XGeoClass* cls, const std::string& output_directory);
  static std::string MidPath(XGeoClass* cls, const std::string& output_directory);
  // The file (or data source) of the layer in a GDAL format.
  static std::string LayerPath(XGeoClass* cls, const std::string& output_directory,
                               const OutputFormat& format);
  // The kinds of geometry of the class's features in French ("points,
  // lignes et polygones") when they are of several, as a layer of a single
  // kind (OutputFormat::OneShapePerLayer) cannot hold them; empty when they
  // are all of one kind.
  static std::string MixedShapes(XGeoClass* cls);
  // The name of the layer: the class's, with "_deplace" in a database, where
  // the input may be a table of that name.
  static std::string LayerName(XGeoClass* cls, const OutputFormat& format);

 private:
  std::vector<MifColumn> Columns() const;
  void WriteMidLine(XGeoVector* feature);

  MifMidOutput output_;
  LayerOutput layer_;
  std::string layer_error_;
  std::vector<XOgrField> kinds_;
  // The layout of the MIF text, from Open.
  int32_t projection_ = 0;
  bool protection_ = true;
  bool multipoint_objects_ = true;
  XGeoClass* class_ = nullptr;           // not owned
  std::vector<std::string> attributes_;  // reused between features
  std::vector<std::string> values_;      // reused between features
  std::vector<std::size_t> part_sizes_;  // reused between features
  std::vector<XPt2D> point_;             // reused between features
};

// A colour as MapInfo wants it: the lowest and the third byte exchanged, the
// highest byte dropped (-1, "transparent", becomes 16777215).
uint32_t MifColor(int32_t stored);
