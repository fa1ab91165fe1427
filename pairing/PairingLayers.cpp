// SPDX-License-Identifier: MIT
#include "pairing/PairingLayers.h"

#include <filesystem>
#include <map>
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
  if (!output.Open(format, path, layer, layout)) {
    message = output.Error();
    return false;
  }
  std::map<int32_t, XGeoVector*> by_row;
  for (XGeoVector* feature : map.Features())
    by_row[feature->RecordIndex()] = feature;
  std::vector<std::string> row;
  std::vector<std::string> values;
  std::vector<XPt2D> points;
  std::vector<std::size_t> sizes;
  for (int32_t r = 0; r < map.ObjectCount(); ++r) {
    if (!map.ReadRow(r, row)) {
      message = "relecture impossible de la ligne " + std::to_string(r + 1) + " de " + mif_path;
      return false;
    }
    values.clear();
    for (std::size_t k = 1; k < row.size(); k += 2)
      values.push_back(row[k]);
    points.clear();
    sizes.clear();
    const auto found = by_row.find(r);
    if (found != by_row.end()) {
      XGeoVector* feature = found->second;
      XGeoLoadGuard guard(feature);
      if (!guard.Ok()) {
        message = "relecture impossible de l'objet " + std::to_string(r + 1) + " de " + mif_path;
        return false;
      }
      for (uint32_t i = 0; i < feature->NbPt(); ++i)
        points.push_back(feature->Pt(i));
      for (uint32_t k = 0; k < feature->NbPart(); ++k) {
        const uint32_t end = k + 1 < feature->NbPart() ? feature->Part(k + 1) : feature->NbPt();
        sizes.push_back(end - feature->Part(k));
      }
    }
    LayerFeature out;
    out.points = &points;
    out.part_sizes = &sizes;
    out.closed = polygons;
    out.values = &values;
    if (!output.Write(out)) {
      message = output.Error();
      return false;
    }
  }
  return true;
}

}  // namespace

std::string WritePairingLayers(const std::vector<OutputFile*>& files, const OutputFormat& format,
                               const std::string& result_name, const std::string& database,
                               int epsg, std::string& message) {
  (void)result_name;
  struct Layer {
    std::string mif;   // the MIF/MID read back
    std::string path;  // the output's final path
    std::string name;  // its layer name
    bool polygons = false;
    LayerOutput output;
    std::string message;  // why it failed; empty when written
    bool ok = false;
  };
  std::vector<std::unique_ptr<Layer>> layers;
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
    layers.push_back(std::move(layer));
  }
  auto convert = [&](Layer& layer) {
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
    for (const std::unique_ptr<Layer>& layer : layers)
      convert(*layer);
  } else {
    std::vector<std::thread> threads;
    for (const std::unique_ptr<Layer>& layer : layers)
      threads.emplace_back(convert, std::ref(*layer));
    for (std::thread& thread : threads)
      thread.join();
  }
  for (const std::unique_ptr<Layer>& layer : layers) {
    if (!layer->ok) {
      message = layer->message;
      return layer->path;
    }
  }
  for (const std::unique_ptr<Layer>& layer : layers) {
    if (!layer->output.Commit()) {
      message = layer->output.Error();
      return layer->output.FinalPath();
    }
  }
  // The MIF/MID files were only the way there.
  std::error_code error;
  for (OutputFile* file : files)
    std::filesystem::remove(file->TemporaryPath(), error);
  return std::string();
}
