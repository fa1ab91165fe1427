// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/LayerOutput.h"
#include "xgeo/core/XPt2D.h"

class MifMidWriter;
class PairingLayerWriter;

// One record of the vectors or of the polygon pairs as a reader of their
// MIF/MID gets it back: its vertices, part sizes and values (no vertex: an
// object NONE or an empty region).
struct LayerObject {
  std::vector<XPt2D> points;
  std::vector<std::size_t> sizes;
  std::vector<std::string> values;
};

// The layers a run's records are copied into.
enum class PairingLayer : std::size_t { kVectors = 0, kPolygons = 1 };

// A copy of the records written into MIF/MID files, for the layers of
// another format: each record as the files give it back (coordinates in
// their fixed notation, values as the MID keeps them, a record emptied by
// the writer empty), in the order written. A copy made for a writer of the
// run's files sends its records to the layers as they come; one made for a
// thread's text keeps them until PairingOutputs::Append sends them, in run
// order.
class LayerRecords {
 public:
  // like: a writer of the run's files (its system's decimals, its
  // protection); feed: where the records go, null to keep them.
  LayerRecords(const MifMidWriter& like, PairingLayerWriter* feed);

  // The record just written into layer: points with the part sizes of the
  // MIF object (cut to the points, as the writer cuts them), and its row.
  void Add(PairingLayer layer, const std::vector<XPt2D>& points,
           const std::vector<std::size_t>& sizes, const std::vector<std::string>& row);
  // Sends what is kept to feed, in order.
  void SendTo(PairingLayerWriter& feed);

 private:
  const MifMidWriter& like_;  // not owned
  PairingLayerWriter* feed_;  // not owned, may be null
  std::vector<LayerObject> kept_[2];
};

// The vectors and polygons of a run in a GDAL format, written from the
// engine's records as they come (a copy, see LayerRecords), each layer on a
// thread of its own, while the engine writes its MIF/MID files; the
// MIF/MID files, under their temporary names, serve the run's other outputs
// and are removed at Finish. Open creates the layers before any work; End
// says that the records are all sent; Finish waits and puts every layer
// under its final name. A writer that goes without Finish (a failed run)
// waits for its threads and leaves its layers under their temporary names.
class PairingLayerWriter {
 public:
  // One layer: the final path of its MIF (its name and folder: "res_vec"
  // is written beside it as res_vec.gpkg, or as a table of the database).
  struct Target {
    std::string mif;
    PairingLayer kind;
  };

  PairingLayerWriter();
  ~PairingLayerWriter();
  PairingLayerWriter(const PairingLayerWriter&) = delete;
  PairingLayerWriter& operator=(const PairingLayerWriter&) = delete;

  // Creates the layers (charset: of the values); false with FailedPath
  // and message when one cannot be. The vectors are lines (LineString);
  // the polygons are Polygon when single_polygons (every parcel of the
  // run has one outer ring), MultiPolygon otherwise. The tables of a
  // database are written one after the other, on one connection at a time.
  [[nodiscard]] bool Open(const std::vector<Target>& targets, const OutputFormat& format,
                          const std::string& database, int epsg, const std::string& charset,
                          bool single_polygons, std::string& message);
  bool IsOpen() const { return !layers_.empty(); }
  // Records for layer, in order (dropped once its writing failed).
  void Send(PairingLayer layer, std::vector<LayerObject> objects);
  // Every record is sent.
  void End();
  // Waits for the layers and commits them, then removes the MIF/MID files
  // they were copied beside (temporaries). Returns the path that failed,
  // empty when every layer is committed; message says why.
  [[nodiscard]] std::string Finish(const std::vector<std::string>& temporaries,
                                   std::string& message);
  const std::string& FailedPath() const { return failed_path_; }

 private:
  struct Layer;
  // Makes the features of layer's records, for WriteQueued.
  static void MakeQueued(Layer& layer);
  // Writes every feature made of layer's records (made_beside: by
  // MakeQueued on another thread; otherwise made here), then closes the
  // layer; false with its message on failure.
  static bool WriteQueued(Layer& layer, bool made_beside);
  void Join();

  std::vector<std::unique_ptr<Layer>> layers_;
  std::vector<std::thread> threads_;
  std::string failed_path_;
};
