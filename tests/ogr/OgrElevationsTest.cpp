// SPDX-License-Identifier: MIT
// Elevations (Z) and measures (M) go through both programs untouched. The
// mover moves x and y as it does on the layer's 2D copy, to the bit, and
// gives every vertex the z and m it had, in each output format that holds
// them, the layer declared with them; a format without them (MIF, GeoJSON
// for M) drops them and nothing else. Parcels with elevations and measures
// pair as their 2D copies do.

#include <gtest/gtest.h>
#include <ogr_api.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OgrRunSupport.h"
#include "ogr/XOgrMap.h"
#include "support/TestSupport.h"
#include "testsupport/DbaseBytes.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ShapefileBytes.h"
#include "xgeo/model/XGeoVector.h"

namespace {

using ogr_test::Mover;
using ogr_test::Pairing;
using xgeo_test::TempDir;

const std::string kExamples = std::string(XGEO_SOURCE_DIR) + "/examples/";

struct Vertex {
  double x, y, z, m;
};

struct Layer {
  bool opened = false;
  OGRwkbGeometryType type = wkbUnknown;
  std::vector<std::vector<Vertex>> features;  // vertices in storage order
  std::vector<bool> z, m;                     // per feature: the geometry has them
  std::vector<OGRwkbGeometryType> kinds;      // per feature, flattened
};

// The kind of geometry written for a feature of family.
bool KindOf(OGRwkbGeometryType family, OGRwkbGeometryType kind) {
  switch (family) {
    case wkbPolygon:
      return kind == wkbPolygon || kind == wkbMultiPolygon;
    case wkbLineString:
      return kind == wkbLineString || kind == wkbMultiLineString;
    case wkbPoint:
    case wkbMultiPoint:
      return kind == family;
    default:
      return true;
  }
}

void CollectVertices(const OGRGeometry& g, std::vector<Vertex>& out) {
  const OGRwkbGeometryType flat = wkbFlatten(g.getGeometryType());
  if (flat == wkbPoint) {
    const OGRPoint& p = *g.toPoint();
    out.push_back({p.getX(), p.getY(), p.getZ(), p.getM()});
  } else if (flat == wkbLineString || flat == wkbLinearRing) {
    const OGRSimpleCurve& c = *g.toSimpleCurve();
    for (int i = 0; i < c.getNumPoints(); ++i)
      out.push_back({c.getX(i), c.getY(i), c.getZ(i), c.getM(i)});
  } else if (flat == wkbPolygon) {
    for (const OGRLinearRing* ring : *g.toPolygon())
      CollectVertices(*ring, out);
  } else if (OGR_GT_IsSubClassOf(flat, wkbGeometryCollection)) {
    for (const OGRGeometry* part : *g.toGeometryCollection())
      CollectVertices(*part, out);
  }
}

Layer ReadVertices(const std::string& path) {
  GDALAllRegister();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  Layer layer;
  GDALDatasetUniquePtr dataset(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  OGRLayer* l = dataset != nullptr ? dataset->GetLayer(0) : nullptr;
  if (l != nullptr) {
    layer.opened = true;
    layer.type = l->GetGeomType();
    for (auto& feature : *l) {
      layer.features.emplace_back();
      const OGRGeometry* g = feature->GetGeometryRef();
      if (g != nullptr) CollectVertices(*g, layer.features.back());
      layer.z.push_back(g != nullptr && g->Is3D());
      layer.m.push_back(g != nullptr && g->IsMeasured());
      layer.kinds.push_back(g != nullptr ? wkbFlatten(g->getGeometryType()) : wkbNone);
    }
  }
  CPLPopErrorHandler();
  return layer;
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The elevation and measure given to a vertex, so that one carried to
// another vertex shows: the elevation of a sloping plane (distinct at every
// place; a hole lies within the elevations of its outer ring, as on real
// ground: GDAL's shapefile writer takes a hole above or below them for an
// outer ring), the measure distinct for every vertex of the layer.
double ZOf(const OGRRawPoint& p) {
  return 0.001 * (p.x - 651000) + 0.002 * (p.y - 6861000);
}
double MOf(int k) {
  return 1000.0 + 0.5 * k;
}

// Rings turned as in a shapefile (outer clockwise, holes the other way),
// so that no reader or writer turns them and vertex k stays vertex k.
void TurnLikeAShapefile(OGRGeometry& g) {
  const OGRwkbGeometryType flat = wkbFlatten(g.getGeometryType());
  if (flat == wkbPolygon) {
    bool outer = true;
    for (OGRLinearRing* ring : *g.toPolygon()) {
      if (ring->isClockwise() != outer) ring->reverseWindingOrder();
      outer = false;
    }
  } else if (flat == wkbMultiPolygon) {
    for (OGRGeometry* part : *g.toGeometryCollection())
      TurnLikeAShapefile(*part);
  }
}

void Lift(OGRGeometry& g, bool z, bool m, int& k) {
  if (OGR_GT_IsSubClassOf(wkbFlatten(g.getGeometryType()), wkbGeometryCollection)) {
    for (OGRGeometry* part : *g.toGeometryCollection())
      Lift(*part, z, m, k);
    return;
  }
  if (wkbFlatten(g.getGeometryType()) == wkbPolygon) {
    for (OGRLinearRing* ring : *g.toPolygon())
      Lift(*ring, z, m, k);
    return;
  }
  if (wkbFlatten(g.getGeometryType()) == wkbPoint) {
    OGRPoint& p = *g.toPoint();
    if (z) p.setZ(ZOf(OGRRawPoint(p.getX(), p.getY())));
    if (m) p.setM(MOf(k));
    ++k;
    return;
  }
  OGRSimpleCurve& c = *g.toSimpleCurve();
  // A ring closes on its first vertex, its elevation and measure included.
  const int n = c.getNumPoints();
  const bool ring = n > 1 && c.getX(0) == c.getX(n - 1) && c.getY(0) == c.getY(n - 1);
  for (int i = 0; i < n; ++i, ++k) {
    const int from = ring && i == n - 1 ? 0 : i;
    if (z) c.setZ(i, from == i ? ZOf(OGRRawPoint(c.getX(i), c.getY(i))) : c.getZ(0));
    if (m) c.setM(i, from == i ? MOf(k) : c.getM(0));
  }
}

uint32_t ShapeType(OGRwkbGeometryType family, bool z, bool m) {
  if (family == wkbPoint) return z ? 11 : m ? 21 : 1;
  if (family == wkbMultiPoint) return z ? 18 : m ? 28 : 8;
  if (family == wkbLineString) return z ? 13 : m ? 23 : 3;
  return z ? 15 : m ? 25 : 5;
}

// The shapefile record of a geometry, written byte by byte: GDAL's
// shapefile writer may turn a ring of a measured polygon, which would make
// the lifted layer another one than its 2D copy.
std::string ShapeRecord(const OGRGeometry& g, OGRwkbGeometryType family, bool z, bool m) {
  std::vector<Vertex> vertices;
  CollectVertices(g, vertices);
  if (family == wkbPoint) {
    const uint32_t type = ShapeType(family, z, m);
    const Vertex& v = vertices.front();
    std::string content = xgeo_test::PointContent(type, v.x, v.y, v.z, v.m);
    if (z && !m) content.resize(content.size() - 8);  // a PointZ without its measure
    return content;
  }
  // Part starts from the vertex counts of the simple curves, in order.
  std::vector<int> sizes;
  std::function<void(const OGRGeometry&)> count = [&](const OGRGeometry& part) {
    const OGRwkbGeometryType flat = wkbFlatten(part.getGeometryType());
    if (flat == wkbLineString || flat == wkbLinearRing) {
      sizes.push_back(part.toSimpleCurve()->getNumPoints());
    } else if (flat == wkbPolygon) {
      for (const OGRLinearRing* ring : *part.toPolygon())
        count(*ring);
    } else {
      for (const OGRGeometry* child : *part.toGeometryCollection())
        count(*child);
    }
  };
  if (family != wkbMultiPoint) count(g);
  std::vector<uint32_t> parts;
  uint32_t start = 0;
  for (const int size : sizes) {
    parts.push_back(start);
    start += static_cast<uint32_t>(size);
  }
  const uint32_t type = ShapeType(family, z, m);
  std::vector<xgeo_test::ShpPoint> pts;
  std::vector<double> ms;
  for (const Vertex& v : vertices) {
    pts.push_back({v.x, v.y, v.z});
    if (m) ms.push_back(v.m);
  }
  return xgeo_test::PolyContentM(type, parts, pts, ms);
}

// The features of source whose geometry is of family (wkbPolygon,
// wkbLineString, wkbPoint, wkbMultiPoint from the points, or wkbUnknown
// for all), written to path with
// elevations and measures as asked, their values kept (as texts in a
// shapefile); written: the vertices of each feature.
::testing::AssertionResult WriteLifted(const std::string& source, OGRwkbGeometryType family,
                                       const std::string& driver, const std::string& path, bool z,
                                       bool m,
                                       std::vector<std::vector<Vertex>>* written = nullptr) {
  GDALAllRegister();
  GDALDatasetUniquePtr in(
      GDALDataset::Open(source.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  if (in == nullptr) return ::testing::AssertionFailure() << "cannot read " << source;
  OGRLayer* from = in->GetLayer(0);
  OGRFeatureDefn* defn = from->GetLayerDefn();
  const bool shapefile = driver == "ESRI Shapefile";
  xgeo_test::ShpBuilder shp(ShapeType(family, z, m));
  std::vector<xgeo_test::DbfField> columns;
  std::vector<std::string> rows;
  GDALDatasetUniquePtr out;
  OGRLayer* to = nullptr;
  if (shapefile) {
    for (int i = 0; i < defn->GetFieldCount(); ++i)
      columns.push_back({defn->GetFieldDefn(i)->GetNameRef(), 'C', 40, 0});
  } else {
    GDALDriver* d = GetGDALDriverManager()->GetDriverByName(driver.c_str());
    out.reset(d->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (out == nullptr) return ::testing::AssertionFailure() << "cannot create " << path;
    to = out->CreateLayer(from->GetName(), from->GetSpatialRef(),
                          OGR_GT_SetModifier(wkbUnknown, z, m), nullptr);
    if (to == nullptr) return ::testing::AssertionFailure() << "cannot create a layer in " << path;
    for (int i = 0; i < defn->GetFieldCount(); ++i)
      (void)to->CreateField(defn->GetFieldDefn(i));
  }
  int k = 0;
  for (auto& feature : *from) {
    const OGRGeometry* g = feature->GetGeometryRef();
    if (g == nullptr) continue;
    const OGRwkbGeometryType flat = wkbFlatten(g->getGeometryType());
    const OGRwkbGeometryType kind = flat == wkbMultiPolygon      ? wkbPolygon
                                    : flat == wkbMultiLineString ? wkbLineString
                                                                 : flat;
    // The multi-points are made of each point and one beside it.
    const bool several = family == wkbMultiPoint && kind == wkbPoint;
    if (family != wkbUnknown && kind != family && !several) continue;
    std::unique_ptr<OGRGeometry> geometry(g->clone());
    if (several) {
      auto points = std::make_unique<OGRMultiPoint>();
      const OGRPoint& p = *g->toPoint();
      points->addGeometry(&p);
      const OGRPoint beside(p.getX() + 2, p.getY() + 1);
      points->addGeometry(&beside);
      geometry = std::move(points);
    }
    TurnLikeAShapefile(*geometry);
    geometry->set3D(z);
    geometry->setMeasured(m);
    Lift(*geometry, z, m, k);
    if (written != nullptr) {
      written->emplace_back();
      CollectVertices(*geometry, written->back());
    }
    if (shapefile) {
      shp.AddRecord(ShapeRecord(*geometry, family, z, m));
      std::string row;
      for (int i = 0; i < defn->GetFieldCount(); ++i) {
        std::string value = feature->GetFieldAsString(i);
        value.resize(40, ' ');
        row += value;
      }
      rows.push_back(row);
      continue;
    }
    OGRFeatureUniquePtr copy(OGRFeature::CreateFeature(to->GetLayerDefn()));
    copy->SetFrom(feature.get());
    copy->SetGeometryDirectly(geometry.release());
    if (to->CreateFeature(copy.get()) != OGRERR_NONE)
      return ::testing::AssertionFailure() << "cannot write to " << path;
  }
  if (shapefile) {
    xgeo_test::WriteFileBytes(path, shp.Bytes());
    xgeo_test::WriteFileBytes(path.substr(0, path.size() - 4) + ".dbf",
                              xgeo_test::BuildDbf(columns, rows));
  }
  return ::testing::AssertionSuccess();
}

struct FormatCase {
  const char* format;     // --format
  const char* extension;  // of the output
  bool z, m;              // what the format holds
  double rounding;        // of the coordinates it writes; 0: every bit kept
  bool declares;          // the layer's geometry type is stored
};

// v read back as want, within the rounding of the format.
bool Held(double v, double want, const FormatCase& f) {
  return f.rounding == 0 ? SameBits(v, want) : std::fabs(v - want) <= f.rounding;
}

struct LayerCase {
  const char* name;
  const char* driver;     // of the input
  const char* extension;  // of the input
  OGRwkbGeometryType family;
  bool z, m;  // the input has them
};

struct ZmCase {
  LayerCase layer;
  FormatCase format;
};

void PrintTo(const ZmCase& c, std::ostream* out) {
  *out << c.layer.name << " into " << c.format.format;
}

std::string CaseName(const ::testing::TestParamInfo<ZmCase>& info) {
  std::string format = info.param.format.format;
  for (char& c : format)
    if (c == ' ') c = '_';
  return std::string(info.param.layer.name) + "_" + format;
}

class OgrElevationsTest : public ::testing::TestWithParam<ZmCase> {
 protected:
  // The sample's parcel pairs, once for every case.
  static void SetUpTestSuite() {
    pairs_ = new TempDir();
    const xgeo_test::RunResult run =
        Pairing({"--i", kExamples + "parcelles_avant.mif", "--o", kExamples + "parcelles_apres.mif",
                 "--r", pairs_->File("res"), "--a", "IDU", "--b", "IDU", "--w", "o"});
    paired_ = run.status == 0;
  }
  static void TearDownTestSuite() {
    delete pairs_;
    pairs_ = nullptr;
  }

  xgeo_test::RunResult MoveInto(const std::string& input, const std::string& folder,
                                const std::string& format) {
    return Mover({"--p", pairs_->File("res_poly.mif"), "--f", kExamples + "feuilles.mif", "--i",
                  input, "--o", dir.File(folder), "--format", format});
  }

  static TempDir* pairs_;
  static bool paired_;
  TempDir dir;
};

TempDir* OgrElevationsTest::pairs_ = nullptr;

bool OgrElevationsTest::paired_ = false;

TEST_P(OgrElevationsTest, XAndYMoveAsIn2DAndZAndMStay) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  const LayerCase& l = GetParam().layer;
  const FormatCase& f = GetParam().format;
  ASSERT_TRUE(paired_);
  const std::string in = dir.File(std::string("lifted/objets") + l.extension);
  const std::string flat = dir.File(std::string("flat/objets") + l.extension);
  std::filesystem::create_directories(dir.File("lifted"));
  std::filesystem::create_directories(dir.File("flat"));
  std::vector<std::vector<Vertex>> written;
  ASSERT_TRUE(WriteLifted(kExamples + "objets.mif", l.family, l.driver, in, l.z, l.m, &written));
  ASSERT_TRUE(WriteLifted(kExamples + "objets.mif", l.family, l.driver, flat, false, false));
  const xgeo_test::RunResult lifted_run = MoveInto(in, "out", f.format);
  ASSERT_EQ(lifted_run.status, 0) << lifted_run.err;
  const xgeo_test::RunResult flat_run = MoveInto(flat, "out2d", f.format);
  ASSERT_EQ(flat_run.status, 0) << flat_run.err;
  // MIF keeps x and y only, and says so.
  EXPECT_EQ(lifted_run.err.find("ne sont pas ecrites") != std::string::npos, !f.z)
      << lifted_run.err;

  const Layer got = ReadVertices(dir.File(std::string("out/objets") + f.extension));
  const Layer plane = ReadVertices(dir.File(std::string("out2d/objets") + f.extension));
  ASSERT_TRUE(got.opened && plane.opened);
  const bool z = l.z && f.z;
  const bool m = l.m && f.m;
  if (f.declares) {
    EXPECT_EQ(OGR_GT_HasZ(got.type) != 0, z) << OGRGeometryTypeToName(got.type);
    EXPECT_EQ(OGR_GT_HasM(got.type) != 0, m) << OGRGeometryTypeToName(got.type);
  }
  ASSERT_EQ(got.features.size(), written.size());
  ASSERT_EQ(got.features.size(), plane.features.size());
  ASSERT_FALSE(got.features.empty());
  std::size_t moved = 0;
  for (std::size_t k = 0; k < got.features.size(); ++k) {
    EXPECT_EQ(got.z[k], z) << "feature " << k;
    EXPECT_EQ(got.m[k], m) << "feature " << k;
    // MIF/MID writes a multi-point as a line.
    if (std::string(f.format) != "MIF") {
      EXPECT_TRUE(KindOf(l.family, got.kinds[k]))
          << "feature " << k << ": " << OGRGeometryTypeToName(got.kinds[k]);
    }
    const std::vector<Vertex>& a = got.features[k];
    const std::vector<Vertex>& b = plane.features[k];
    const std::vector<Vertex>& c = written[k];
    ASSERT_EQ(a.size(), c.size()) << "feature " << k;
    ASSERT_EQ(a.size(), b.size()) << "feature " << k;
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_TRUE(SameBits(a[i].x, b[i].x) && SameBits(a[i].y, b[i].y))
          << "feature " << k << " vertex " << i << ": (" << a[i].x << ", " << a[i].y
          << ") against (" << b[i].x << ", " << b[i].y << ") in 2D";
      if (z) {
        EXPECT_TRUE(Held(a[i].z, c[i].z, f))
            << "feature " << k << " vertex " << i << ": z " << a[i].z << " instead of " << c[i].z;
      }
      if (m) {
        EXPECT_TRUE(Held(a[i].m, c[i].m, f))
            << "feature " << k << " vertex " << i << ": m " << a[i].m << " instead of " << c[i].m;
      }
      moved += a[i].x != c[i].x || a[i].y != c[i].y ? 1 : 0;
    }
  }
  EXPECT_GT(moved, 0u);
}

const LayerCase kLayerCases[] = {
    {"ShapefilePolygonZM", "ESRI Shapefile", ".shp", wkbPolygon, true, true},
    {"ShapefileLineM", "ESRI Shapefile", ".shp", wkbLineString, false, true},
    {"ShapefilePointZ", "ESRI Shapefile", ".shp", wkbPoint, true, false},
    {"ShapefileMultiPointZM", "ESRI Shapefile", ".shp", wkbMultiPoint, true, true},
    {"GeoPackageZM", "GPKG", ".gpkg", wkbUnknown, true, true},
};

const FormatCase kFormatCases[] = {
    {"GPKG", ".gpkg", true, true, 0, true},
    // GDAL writes GeoJSON coordinates with 15 decimals at most, and guesses
    // the layer's type from its features.
    {"GeoJSON", ".geojson", true, false, 1e-15, false},
    {"FlatGeobuf", ".fgb", true, true, 0, true},
    {"ESRI Shapefile", ".shp", true, true, 0, true},
    {"MIF", ".mif", false, false, 0, false},
};

std::vector<ZmCase> ZmCases() {
  std::vector<ZmCase> cases;
  for (const LayerCase& l : kLayerCases) {
    for (const FormatCase& f : kFormatCases) {
      // A shapefile holds one kind of geometry.
      if (l.family == wkbUnknown && std::string(f.format) == "ESRI Shapefile") continue;
      cases.push_back({l, f});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, OgrElevationsTest, ::testing::ValuesIn(ZmCases()), CaseName);

// A layer of GDAL's read into the model keeps each feature's own: the
// elevations and measures of those that have them (at their vertices,
// whatever comes before), none for the others.
TEST(OgrElevationsReadTest, EachFeatureKeepsItsOwn) {
  TempDir dir;
  const std::string path = dir.File("mixed.gpkg");
  {
    GDALAllRegister();
    GDALDatasetUniquePtr out(GetGDALDriverManager()->GetDriverByName("GPKG")->Create(
        path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_NE(out, nullptr);
    OGRLayer* layer = out->CreateLayer("mixed", nullptr, wkbUnknown, nullptr);
    ASSERT_NE(layer, nullptr);
    for (const char* wkt :
         {"LINESTRING (0 0,1 1)", "LINESTRING ZM (0 0 5 7,1 1 6 8,2 0 7 9)", "POINT (3 3)",
          "LINESTRING M (0 0 1,4 4 2)", "POINT ZM (1 2 3 4)", "LINESTRING Z (0 0 1,1 0 2)"}) {
      OGRGeometry* g = nullptr;
      ASSERT_EQ(OGRGeometryFactory::createFromWkt(wkt, nullptr, &g), OGRERR_NONE) << wkt;
      OGRFeatureUniquePtr f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
      f->SetGeometryDirectly(g);
      ASSERT_EQ(layer->CreateFeature(f.get()), OGRERR_NONE);
    }
  }
  XOgrMap map;
  XOgrOpenRequest request;
  request.source = path;
  ASSERT_EQ(map.Open(request), XOgrOpenStatus::kOk) << map.Error();
  ASSERT_EQ(map.Features().size(), 6u);
  struct Want {
    std::vector<double> zs;  // empty: 2D
    std::vector<double> ms;
  };
  const Want want[] = {{{}, {0, 0}}, {{5, 6, 7}, {7, 8, 9}}, {{}, {0}}, {{}, {1, 2}},
                       {{3}, {4}},   {{1, 2}, {0, 0}}};
  for (std::size_t k = 0; k < 6; ++k) {
    XGeoVector* f = map.Features()[k];
    ASSERT_TRUE(f->LoadGeom()) << k;
    EXPECT_EQ(f->Is3D(), !want[k].zs.empty()) << k;
    std::vector<double> zs;
    for (uint32_t i = 0; f->Is3D() && i < f->NbPt(); ++i)
      zs.push_back(f->Z(i));
    EXPECT_EQ(zs, want[k].zs) << k;
    std::vector<double> ms;
    EXPECT_TRUE(f->ReadMeasures(ms)) << k;
    EXPECT_EQ(ms, want[k].ms) << k;
    f->Unload();
  }
}

// Parcels with elevations and measures pair as their 2D copies: the same
// vectors and polygons, byte for byte.
TEST(OgrElevationsPairingTest, ParcelsWithZAndMPairAsTheir2DCopies) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  struct Source {
    const char* driver;
    const char* extension;
    bool z, m;
  };
  TempDir dir;
  // The 2D copy of each driver first, then the lifted ones.
  std::map<std::string, std::string> reference;
  for (const Source& s :
       {Source{"ESRI Shapefile", ".shp", false, false},
        Source{"ESRI Shapefile", ".shp", true, true}, Source{"ESRI Shapefile", ".shp", true, false},
        Source{"ESRI Shapefile", ".shp", false, true}, Source{"GPKG", ".gpkg", false, false},
        Source{"GPKG", ".gpkg", true, true}}) {
    const std::string folder =
        dir.File(std::string(s.extension + 1) + (s.z ? "z" : "") + (s.m ? "m" : ""));
    std::filesystem::create_directories(folder);
    for (const char* layer : {"parcelles_avant", "parcelles_apres"}) {
      ASSERT_TRUE(WriteLifted(kExamples + layer + ".mif", wkbPolygon, s.driver,
                              folder + "/" + layer + s.extension, s.z, s.m));
    }
    const xgeo_test::RunResult run =
        Pairing({"--i", folder + "/parcelles_avant" + s.extension, "--o",
                 folder + "/parcelles_apres" + s.extension, "--r", folder + "/res", "--a", "IDU",
                 "--b", "IDU", "--w", "o", "--format", "MIF"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string pairs;
    for (const char* file : {"/res_vec.mif", "/res_vec.mid", "/res_poly.mif", "/res_poly.mid"})
      pairs += xgeo_test::ReadFileBytes(folder + file);
    ASSERT_NE(pairs.find("REGION"), std::string::npos) << folder;
    if (!s.z && !s.m) {
      reference[s.driver] = pairs;
      continue;
    }
    EXPECT_EQ(pairs, reference[s.driver]) << folder;
  }
}

}  // namespace
