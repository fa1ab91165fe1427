// SPDX-License-Identifier: MIT
#include "pairing/PairingLayers.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "common/OutputFile.h"
#include "xgeo/core/XPath.h"
#include "xgeo/formats/XMifMid.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// The layer name of a pairing output file: its final name without the
// folder and the extension ("res_vec").
std::string LayerNameOf(const OutputFile& mif) {
  return PathBaseName(mif.FinalPath());
}

std::vector<XOgrField> PairingFields() {
  return {{"JOINT_VALUE", XOgrFieldKind::String, 40, 0},
          {"PART", XOgrFieldKind::Integer, 0, 0},
          {"NUM", XOgrFieldKind::Integer, 0, 0}};
}

// One object of a MIF/MID pair read back: its vertices, part sizes and
// values (no vertex: an object NONE).
struct ReadObject {
  std::vector<XPt2D> points;
  std::vector<std::size_t> sizes;
  std::vector<std::string> values;
};

// Objects read on one thread and written on another, in batches: reading
// the MIF/MID back costs a third of writing the layer, and is done while
// the layer is written. At most kQueuedBatches batches wait.
class ObjectQueue {
 public:
  static constexpr std::size_t kBatch = 4096;
  static constexpr std::size_t kQueuedBatches = 4;

  // Waits for room; false when the reading is to stop (the writer failed).
  bool Push(std::vector<ReadObject> batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return batches_.size() < kQueuedBatches || stopped_; });
    if (stopped_) return false;
    batches_.push_back(std::move(batch));
    ready_.notify_one();
    return true;
  }
  // The reader is done (message: why it failed, empty when every object
  // was read).
  void Close(std::string message) {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    message_ = std::move(message);
    ready_.notify_one();
  }
  // The writer gives up: the reader stops at its next batch.
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    room_.notify_one();
  }
  // The next batch; false once the reader is done and every batch taken.
  bool Pop(std::vector<ReadObject>& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !batches_.empty() || closed_; });
    if (batches_.empty()) return false;
    batch = std::move(batches_.front());
    batches_.pop_front();
    room_.notify_one();
    return true;
  }
  std::string Message() {
    std::lock_guard<std::mutex> lock(mutex_);
    return message_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<std::vector<ReadObject>> batches_;
  bool closed_ = false;
  bool stopped_ = false;
  std::string message_;
};

// Reads every object and row of an open MIF/MID pair in file order into
// the queue; the reason of a failure, empty when all were read.
std::string ReadObjects(XMifMid& map, const std::string& mif_path, ObjectQueue& queue) {
  std::map<int32_t, XGeoVector*> by_row;
  for (XGeoVector* feature : map.Features())
    by_row[feature->RecordIndex()] = feature;
  std::vector<std::string> row;
  std::vector<ReadObject> batch;
  for (int32_t r = 0; r < map.ObjectCount(); ++r) {
    if (!map.ReadRow(r, row))
      return "relecture impossible de la ligne " + std::to_string(r + 1) + " de " + mif_path;
    batch.emplace_back();
    ReadObject& object = batch.back();
    for (std::size_t k = 1; k < row.size(); k += 2)
      object.values.push_back(std::move(row[k]));
    const auto found = by_row.find(r);
    if (found != by_row.end()) {
      XGeoVector* feature = found->second;
      XGeoLoadGuard guard(feature);
      if (!guard.Ok())
        return "relecture impossible de l'objet " + std::to_string(r + 1) + " de " + mif_path;
      object.points.reserve(feature->NbPt());
      for (uint32_t i = 0; i < feature->NbPt(); ++i)
        object.points.push_back(feature->Pt(i));
      for (uint32_t k = 0; k < feature->NbPart(); ++k) {
        const uint32_t end = k + 1 < feature->NbPart() ? feature->Part(k + 1) : feature->NbPt();
        object.sizes.push_back(end - feature->Part(k));
      }
    }
    if (batch.size() == ObjectQueue::kBatch) {
      if (!queue.Push(std::move(batch))) return std::string();
      batch = std::vector<ReadObject>();
    }
  }
  if (!batch.empty()) (void)queue.Push(std::move(batch));
  return std::string();
}

// Writes the layer of one MIF/MID pair; false with message on failure.
bool ConvertOne(const std::string& mif_path, const OutputFormat& format, const std::string& path,
                const std::string& layer, int epsg, bool polygons, LayerOutput& output,
                std::string& message) {
  XMifMid map;
  if (!map.Open(mif_path)) {
    message = "relecture impossible de " + mif_path;
    return false;
  }
  LayerOutput::Layout layout;
  layout.fields = PairingFields();
  layout.charset = map.Charset();
  layout.epsg = epsg;
  layout.shape = polygons ? 2 : 1;
  // From here on the map is the reader's alone.
  ObjectQueue queue;
  std::thread reader([&map, &mif_path, &queue] { queue.Close(ReadObjects(map, mif_path, queue)); });
  bool ok = output.Open(format, path, layer, layout);
  std::vector<ReadObject> batch;
  while (ok && queue.Pop(batch)) {
    for (const ReadObject& object : batch) {
      LayerFeature out;
      out.points = &object.points;
      out.part_sizes = &object.sizes;
      out.closed = polygons;
      out.values = &object.values;
      if (!output.Write(out)) {
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    message = output.Error();
    queue.Stop();
  }
  reader.join();
  if (ok && !queue.Message().empty()) {
    message = queue.Message();
    ok = false;
  }
  return ok;
}

}  // namespace

struct PairingLayerWriter::Layer {
  std::string mif;   // the MIF/MID read back
  std::string path;  // the output's final path
  std::string name;  // its layer name
  bool polygons = false;
  LayerOutput output;
  std::string message;  // why it failed; empty when written
  bool ok = false;
};

PairingLayerWriter::PairingLayerWriter() = default;

PairingLayerWriter::~PairingLayerWriter() {
  Join();
}

void PairingLayerWriter::Join() {
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  threads_.clear();
}

std::string PairingLayerWriter::Start(const std::vector<OutputFile*>& files,
                                      const OutputFormat& format, const std::string& database,
                                      int epsg) {
  files_ = files;
  for (std::size_t i = 0; i + 1 < files.size(); i += 2) {
    OutputFile& mif = *files[i];
    OutputFile& mid = *files[i + 1];
    if (!mif.Close()) return mif.FinalPath();
    if (!mid.Close()) return mid.FinalPath();
    auto layer = std::make_unique<Layer>();
    layer->name = LayerNameOf(mif);
    layer->polygons =
        layer->name.size() >= 5 && layer->name.compare(layer->name.size() - 5, 5, "_poly") == 0;
    const std::string& final_mif = mif.FinalPath();
    const std::string base =
        final_mif.substr(0, final_mif.size() - PathExtension(final_mif).size());
    layer->path = format.IsDatabase() ? database : LayerOutput::PathFor(format, base);
    layer->mif = mif.TemporaryPath();
    layers_.push_back(std::move(layer));
  }
  auto convert = [format, epsg](Layer& layer) {
    layer.ok = ConvertOne(layer.mif, format, layer.path, layer.name, epsg, layer.polygons,
                          layer.output, layer.message);
    if (layer.ok && !layer.output.Close()) {
      layer.ok = false;
      layer.message = layer.output.Error();
    }
  };
  // Each layer is a file of its own: the vectors and the polygons are
  // written side by side, each on its thread (GDAL keeps data sources
  // apart). The tables of a database are written one after the other, on
  // one connection at a time.
  if (format.IsDatabase()) {
    threads_.emplace_back([this, convert] {
      for (const std::unique_ptr<Layer>& layer : layers_)
        convert(*layer);
    });
  } else {
    for (const std::unique_ptr<Layer>& layer : layers_)
      threads_.emplace_back(convert, std::ref(*layer));
  }
  return std::string();
}

std::string PairingLayerWriter::Finish(std::string& message) {
  Join();
  for (const std::unique_ptr<Layer>& layer : layers_) {
    if (!layer->ok) {
      message = layer->message;
      return layer->path;
    }
  }
  for (const std::unique_ptr<Layer>& layer : layers_) {
    if (!layer->output.Commit()) {
      message = layer->output.Error();
      return layer->output.FinalPath();
    }
  }
  // The MIF/MID files were only the way there.
  std::error_code error;
  for (OutputFile* file : files_)
    std::filesystem::remove(file->TemporaryPath(), error);
  return std::string();
}
