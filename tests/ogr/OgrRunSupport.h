// SPDX-License-Identifier: MIT
#pragma once

// Runs the programs on layers GDAL reads, makes those layers with ogr2ogr,
// and reads outputs back with GDAL's own API: every feature's WKB (its
// coordinates to the bit) and its values.

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mover/MoverApp.h"
#include "ogr/XOgrSourceName.h"
#include "pairing/PairingApp.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

namespace ogr_test {

// A shell command that must succeed (its output on failure).
inline ::testing::AssertionResult Shell(const std::string& command) {
  std::string output;
  const int status = xgeo_test::RunCommand(command + " 2>&1", &output);
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << command << "\n" << output;
}

inline std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

inline xgeo_test::RunResult Pairing(const std::vector<std::string>& args) {
  return xgeo_test::RunProgram(RunPairing, "TarvoPairing", args);
}

inline xgeo_test::RunResult Mover(const std::vector<std::string>& args) {
  return xgeo_test::RunProgram(RunMover, "TarvoMover", args);
}

struct FeatureDump {
  std::vector<unsigned char> wkb;  // empty without geometry
  std::string wkt;
  bool z = false;
  bool m = false;
  std::vector<std::string> values;  // "(null)" for null
  std::vector<double> numbers;      // the values of number fields, NaN elsewhere
};

struct LayerDump {
  std::vector<std::string> types;  // OGR's type name per field, with the subtype
  std::vector<std::string> names;
  std::vector<FeatureDump> features;
  bool opened = false;
};

// The layer of source ("path|layername=x", or the only layer), read by
// GDAL in its order.
inline LayerDump ReadLayer(const std::string& source) {
  GDALAllRegister();
  // What GDAL says while reading (a charset it does not know) is no result.
  CPLPushErrorHandler(CPLQuietErrorHandler);
  LayerDump dump;
  const XOgrSourceName name = ParseOgrSourceName(source);
  GDALDatasetUniquePtr dataset(
      GDALDataset::Open(name.dataset.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  OGRLayer* layer = nullptr;
  if (dataset != nullptr)
    layer = name.layer.empty() ? dataset->GetLayer(0) : dataset->GetLayerByName(name.layer.c_str());
  if (layer == nullptr) {
    CPLPopErrorHandler();
    return dump;
  }
  dump.opened = true;
  OGRFeatureDefn* defn = layer->GetLayerDefn();
  for (int i = 0; i < defn->GetFieldCount(); ++i) {
    const OGRFieldDefn* field = defn->GetFieldDefn(i);
    std::string type = OGRFieldDefn::GetFieldTypeName(field->GetType());
    if (field->GetSubType() != OFSTNone)
      type += std::string("(") + OGRFieldDefn::GetFieldSubTypeName(field->GetSubType()) + ")";
    dump.types.push_back(type);
    dump.names.push_back(field->GetNameRef());
  }
  for (auto& feature : *layer) {
    FeatureDump f;
    if (const OGRGeometry* g = feature->GetGeometryRef()) {
      f.wkb.resize(g->WkbSize());
      g->exportToWkb(wkbNDR, f.wkb.data(), wkbVariantIso);
      char* wkt = nullptr;
      if (g->exportToWkt(&wkt, wkbVariantIso) == OGRERR_NONE && wkt != nullptr) f.wkt = wkt;
      CPLFree(wkt);
      f.z = g->Is3D() != 0;
      f.m = g->IsMeasured() != 0;
    }
    for (int i = 0; i < defn->GetFieldCount(); ++i) {
      const bool null = !feature->IsFieldSetAndNotNull(i);
      f.values.push_back(null ? "(null)" : feature->GetFieldAsString(i));
      const OGRFieldType t = defn->GetFieldDefn(i)->GetType();
      const bool number = t == OFTInteger || t == OFTInteger64 || t == OFTReal;
      f.numbers.push_back(number && !null ? feature->GetFieldAsDouble(i) : std::nan(""));
    }
    dump.features.push_back(std::move(f));
  }
  CPLPopErrorHandler();
  return dump;
}

// Two layers with the same features in the same order: the same geometry
// to the bit, the same values field by field (by position: a shapefile
// cuts names; numbers by value, since widths differ between formats).
inline ::testing::AssertionResult SameLayers(const std::string& got_source,
                                             const std::string& want_source) {
  const LayerDump got = ReadLayer(got_source);
  const LayerDump want = ReadLayer(want_source);
  if (!got.opened || !want.opened)
    return ::testing::AssertionFailure()
           << "GDAL cannot read " << (got.opened ? want_source : got_source);
  if (got.features.size() != want.features.size() || got.features.empty())
    return ::testing::AssertionFailure() << got.features.size() << " features in " << got_source
                                         << ", " << want.features.size() << " in " << want_source;
  if (got.types.size() != want.types.size())
    return ::testing::AssertionFailure() << got.types.size() << " fields instead of "
                                         << want.types.size() << " in " << got_source;
  for (std::size_t k = 0; k < got.features.size(); ++k) {
    const FeatureDump& a = got.features[k];
    const FeatureDump& b = want.features[k];
    if (a.wkb != b.wkb)
      return ::testing::AssertionFailure() << "feature " << k << ": geometry differs between "
                                           << got_source << " and " << want_source;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
      const bool numbers = !std::isnan(a.numbers[i]) && !std::isnan(b.numbers[i]);
      if (numbers ? a.numbers[i] == b.numbers[i] : a.values[i] == b.values[i]) continue;
      return ::testing::AssertionFailure() << "feature " << k << " field " << got.names[i] << ": '"
                                           << a.values[i] << "' instead of '" << b.values[i] << "'";
    }
  }
  return ::testing::AssertionSuccess();
}

// A layer of every field type (integer, real of width and precision, date,
// date-time, boolean, text, a name longer than dBASE's ten bytes) inside
// the sample's parcel pairs, with Z and M: the first feature with values,
// the second with NULLs. Writes dir/in.csv and returns the ogr2ogr source
// arguments that read it with its types, empty texts made NULL.
inline std::string TypedLayerSource(const xgeo_test::TempDir& dir, bool sql_nulls = true) {
  std::ofstream(dir.File("in.csv"))
      << "wkt,entier,reel,jour,instant,vrai,texte,identifiant_parcelle\n"
         "\"POLYGON ZM ((652005 6862005 10 1,652005 6862015 11 2,652015 6862015 12 3,"
         "652015 6862005 13 4,652005 6862005 10 1))\",7,12.345,2022-01-05,"
         "2022-01-05T10:20:30,1,\xC3\x89vry,AB12\n"
         "\"POLYGON ZM ((652045 6862005 20 5,652045 6862015 21 6,652055 6862015 22 7,"
         "652055 6862005 23 8,652045 6862005 20 5))\",,,,,,,\n";
  std::ofstream(dir.File("in.csvt"))
      << "\"WKT\",\"Integer\",\"Real(10.3)\",\"Date\",\"DateTime\",\"Integer(Boolean)\","
         "\"String(20)\",\"String(20)\"\n";
  std::string source = " " + Quoted(dir.File("in.csv")) +
                       " -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:2154";
  if (sql_nulls)
    source +=
        " -dialect SQLite -sql \"SELECT wkt, entier, reel, jour, instant, vrai, "
        "NULLIF(texte,'') AS texte, NULLIF(identifiant_parcelle,'') AS identifiant_parcelle "
        "FROM \\\"in\\\"\"";
  return source;
}

}  // namespace ogr_test
