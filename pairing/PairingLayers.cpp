// SPDX-License-Identifier: MIT
#include "pairing/PairingLayers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/MifMidWriter.h"
#include "xgeo/core/XPath.h"

namespace {

std::vector<XOgrField> PairingFields() {
  return {{"JOINT_VALUE", XOgrFieldKind::String, 40, 0},
          {"PART", XOgrFieldKind::Integer, 0, 0},
          {"NUM", XOgrFieldKind::Integer, 0, 0}};
}

// Batches passed from one thread to another, in order. Unbounded for the
// engine's records: the engine never waits, it writes its own files
// meanwhile, and the deformation that follows them is on the run's way,
// the layer not. Bounded for the features made for a layer, which the
// writing thread takes more slowly than they are made.
template <typename T>
class BatchQueue {
 public:
  explicit BatchQueue(std::size_t capacity = 0) : capacity_(capacity) {}

  // Waits for room (bounded); false when the taker gave up (dropped).
  bool Push(std::vector<T> batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return capacity_ == 0 || batches_.size() < capacity_ || stopped_; });
    if (stopped_) return false;
    batches_.push_back(std::move(batch));
    ready_.notify_one();
    return true;
  }
  // Every batch is pushed.
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    ready_.notify_one();
  }
  // The taker gives up: what is pushed is dropped.
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    batches_.clear();
    room_.notify_all();
  }
  // The next batch; false once the queue is closed and every batch taken.
  bool Pop(std::vector<T>& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !batches_.empty() || closed_; });
    if (batches_.empty()) return false;
    batch = std::move(batches_.front());
    batches_.pop_front();
    room_.notify_one();
    return true;
  }

 private:
  std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<std::vector<T>> batches_;
  bool closed_ = false;
  bool stopped_ = false;
};

// Batches of made features waiting for the writing thread.
constexpr std::size_t kMadeBatches = 4;

// Records kept before they are sent: a batch is a lock taken.
constexpr std::size_t kSentBatch = 4096;

}  // namespace

struct PairingLayerWriter::Layer {
  std::string path;  // the output's final path
  std::string name;  // its layer name
  bool polygons = false;
  LayerOutput output;
  BatchQueue<LayerObject> queue;                        // the engine's records
  BatchQueue<LayerOutput::MadePtr> made{kMadeBatches};  // features made of them
  std::string message;                                  // why it failed; empty when written
  bool ok = false;
};

namespace {

// The feature of a record, for LayerOutput.
LayerFeature FeatureOf(const LayerObject& object, bool polygons) {
  LayerFeature out;
  out.points = &object.points;
  out.part_sizes = &object.sizes;
  out.closed = polygons;
  out.values = &object.values;
  return out;
}

}  // namespace

void PairingLayerWriter::MakeQueued(Layer& layer) {
  std::vector<LayerObject> batch;
  while (layer.queue.Pop(batch)) {
    std::vector<LayerOutput::MadePtr> made;
    made.reserve(batch.size());
    for (const LayerObject& object : batch)
      made.push_back(layer.output.Make(FeatureOf(object, layer.polygons)));
    if (!layer.made.Push(std::move(made))) return;
  }
  layer.made.Close();
}

bool PairingLayerWriter::WriteQueued(Layer& layer, bool made_beside) {
  bool ok = true;
  if (made_beside) {
    std::vector<LayerOutput::MadePtr> batch;
    while (ok && layer.made.Pop(batch)) {
      for (LayerOutput::MadePtr& feature : batch) {
        ok = layer.output.Insert(std::move(feature));
        if (!ok) break;
      }
    }
  } else {
    std::vector<LayerObject> batch;
    while (ok && layer.queue.Pop(batch)) {
      for (const LayerObject& object : batch) {
        ok = layer.output.Write(FeatureOf(object, layer.polygons));
        if (!ok) break;
      }
    }
  }
  if (!ok) {
    layer.message = layer.output.Error();
    layer.queue.Stop();
    layer.made.Stop();
    return false;
  }
  if (!layer.output.Close()) {
    layer.message = layer.output.Error();
    return false;
  }
  return true;
}

LayerRecords::LayerRecords(const MifMidWriter& like, PairingLayerWriter* feed)
    : like_(like), feed_(feed) {}

void LayerRecords::Add(PairingLayer layer, const std::vector<XPt2D>& points,
                       const std::vector<std::size_t>& sizes, const std::vector<std::string>& row) {
  std::vector<LayerObject>& kept = kept_[static_cast<std::size_t>(layer)];
  kept.emplace_back();
  LayerObject& object = kept.back();
  // The writer makes an object with a coordinate not finite empty.
  if (!like_.Protection() || AllFinite(points)) {
    std::size_t next = 0;
    for (const std::size_t size : sizes) {
      const std::size_t count = std::min(size, points.size() - next);
      object.sizes.push_back(count);
      for (const std::size_t end = next + count; next < end; ++next) {
        object.points.push_back(
            {like_.WrittenCoordinate(points[next].x), like_.WrittenCoordinate(points[next].y)});
      }
    }
  }
  for (const std::string& value : row)
    object.values.push_back(like_.WrittenValue(value));
  if (feed_ != nullptr && kept.size() >= kSentBatch) {
    feed_->Send(layer, std::move(kept));
    kept.clear();
  }
}

void LayerRecords::SendTo(PairingLayerWriter& feed) {
  for (std::size_t k = 0; k < 2; ++k) {
    if (kept_[k].empty()) continue;
    feed.Send(static_cast<PairingLayer>(k), std::move(kept_[k]));
    kept_[k].clear();
  }
}

PairingLayerWriter::PairingLayerWriter() = default;

PairingLayerWriter::~PairingLayerWriter() {
  End();
  Join();
}

void PairingLayerWriter::Join() {
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  threads_.clear();
}

bool PairingLayerWriter::Open(const std::vector<Target>& targets, const OutputFormat& format,
                              const std::string& database, int epsg, const std::string& charset,
                              bool single_polygons, std::string& message) {
  LayerOutput::Layout layout;
  layout.fields = PairingFields();
  layout.charset = charset;
  layout.epsg = epsg;
  for (const Target& target : targets) {
    auto layer = std::make_unique<Layer>();
    layer->name = PathBaseName(target.mif);
    layer->polygons = target.kind == PairingLayer::kPolygons;
    const std::string base =
        target.mif.substr(0, target.mif.size() - PathExtension(target.mif).size());
    layer->path = format.IsDatabase() ? database : LayerOutput::PathFor(format, base);
    layers_.push_back(std::move(layer));
  }
  auto layout_of = [layout, single_polygons](const Layer& layer) {
    LayerOutput::Layout own = layout;
    own.shape = layer.polygons ? 2 : 1;
    own.single = !layer.polygons || single_polygons;
    return own;
  };
  // The tables of a database are made and written one after the other, on
  // one connection at a time: their records wait meanwhile.
  if (format.IsDatabase()) {
    threads_.emplace_back([this, format, layout_of] {
      for (const std::unique_ptr<Layer>& layer : layers_) {
        if (!layer->output.Open(format, layer->path, layer->name, layout_of(*layer))) {
          layer->message = layer->output.Error();
          layer->queue.Stop();
          continue;
        }
        layer->ok = WriteQueued(*layer, false);
      }
    });
    return true;
  }
  // Each layer is a file of its own, made now and written on its thread
  // (GDAL keeps data sources apart), its features made on another.
  for (const std::unique_ptr<Layer>& layer : layers_) {
    if (!layer->output.Open(format, layer->path, layer->name, layout_of(*layer))) {
      failed_path_ = layer->path;
      message = layer->output.Error();
      End();
      return false;
    }
  }
  for (const std::unique_ptr<Layer>& layer : layers_) {
    Layer& one = *layer;
    threads_.emplace_back([&one] { MakeQueued(one); });
    threads_.emplace_back([&one] { one.ok = WriteQueued(one, true); });
  }
  return true;
}

void PairingLayerWriter::Send(PairingLayer layer, std::vector<LayerObject> objects) {
  for (const std::unique_ptr<Layer>& open : layers_) {
    if (open->polygons == (layer == PairingLayer::kPolygons)) {
      open->queue.Push(std::move(objects));
      return;
    }
  }
}

void PairingLayerWriter::End() {
  for (const std::unique_ptr<Layer>& layer : layers_)
    layer->queue.Close();
}

std::string PairingLayerWriter::Finish(const std::vector<std::string>& temporaries,
                                       std::string& message) {
  End();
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
  for (const std::string& file : temporaries)
    std::filesystem::remove(file, error);
  return std::string();
}
