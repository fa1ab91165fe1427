// SPDX-License-Identifier: MIT
// Conversions compared with PROJ (cs2cs) on a grid of points of every pair of
// systems the dispatcher accepts. Each system is written as an explicit PROJ
// string with the same ellipsoid, projection and datum shift (+towgs84) as
// the converters use for that pair. Pure projection changes must agree within
// a millimetre; datum changes within what the two forms of the similarity
// allow (PROJ multiplies the rotations by the scale factor and inverts the
// similarity to first order), and conversions through the published NTF cone
// constants within what their rounding allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "projections/GeodTestSystems.h"
#include "support/TestSupport.h"
#include "xgeo/projections/XGaussLaborde.h"
#include "xgeo/projections/XGeodDispatcher.h"
#include "xgeo/projections/XLambertCone.h"
#include "xgeo/projections/XTransverseMercator.h"

namespace {

using geod_test::Family;
using geod_test::Shift;

// In metres. It is the whole bound for the pure projection test and the starting term of the bound
// for each pair of systems.
constexpr double kMillimetre = 0.001;
constexpr int kGridSize = 4;
// Ellipsoidal height the New Caledonia converter gives RGNC91-93 points on
// their way back to IGN72 or NEA74.
constexpr double kLocalHeight = 60.447;

// The ellipsoid strings give the semi-major axis in metres and the squared eccentricity. Both
// GRS80 forms are needed: their squared eccentricities differ from the eleventh decimal on. Each
// string must begin with "+a=", because LocalProjectionTest looks for that text to cut the
// ellipsoid out of a full projection string.
const char* const kGrs80Mainland = "+a=6378137 +es=0.006694380036";
const char* const kGrs80 = "+a=6378137 +es=0.0066943800229";
const char* const kClarkeIgn = "+a=6378249.2 +es=0.006803487646";
const char* const kInternational = "+a=6378388 +es=0.006722670022";
const char* const kClarke1866 = "+a=6378206.4 +es=0.006768657997";
const char* const kSphere = "+a=6378137 +b=6378137";

// Fifteen significant digits keep a northing such as 10000000 m to about 1e-7 m and a longitude in
// degrees to about 1e-12. The text also serves as a key: two points belong to the same cs2cs run
// only if their shifts print identically.
std::string Num(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

// Secant cone: angles in degrees from Greenwich, false origin in metres. Like the other builders
// it leaves the ellipsoid out, so the caller must append one with a space in front of it.
std::string Lcc(double lon0, double lat0, double lat1, double lat2, double x0, double y0) {
  return "+proj=lcc +lon_0=" + Num(lon0) + " +lat_0=" + Num(lat0) + " +lat_1=" + Num(lat1) +
         " +lat_2=" + Num(lat2) + " +x_0=" + Num(x0) + " +y_0=" + Num(y0);
}

// Tangent cone: lat_1 repeats lat_0 and the scale factor k_0 does the reduction. With +pm=paris,
// lon_0=0 means the Paris meridian, not Greenwich.
std::string NtfZone(double lat0, double k0, double x0, double y0) {
  return "+proj=lcc +pm=paris +lon_0=0 +lat_0=" + Num(lat0) + " +lat_1=" + Num(lat0) +
         " +k_0=" + Num(k0) + " +x_0=" + Num(x0) + " +y_0=" + Num(y0);
}

std::string Tmerc(double lon0, double k0, double x0, double y0) {
  return "+proj=tmerc +lat_0=0 +lon_0=" + Num(lon0) + " +k_0=" + Num(k0) + " +x_0=" + Num(x0) +
         " +y_0=" + Num(y0);
}

// South of the equator 10000 km are added to the northing, which keeps it positive.
std::string Utm(double lon0, bool south) {
  return Tmerc(lon0, 0.9996, 500000.0, south ? 10000000.0 : 0.0);
}

// The projection of a system and its ellipsoid, without any datum shift.
// The ellipsoid of geographic coordinates depends on the converter used.
std::string Projection(int32_t s, Family family) {
  const std::string grs80 = std::string(" ") + kGrs80;
  const std::string intl = std::string(" ") + kInternational;
  if (s == 0) {
    return std::string("+proj=longlat ") + (family == Family::Mainland ? kGrs80Mainland : kGrs80);
  }
  // Tables are indexed by s - 1. System 5 repeats the latitude and scale factor of system 2 and
  // differs only in its northing, 2200000 instead of 200000. System 4 has a false origin of its
  // own.
  if (s >= 1 && s <= 5) {
    static const double lat0[] = {49.5, 46.8, 44.1, 42.165, 46.8};
    static const double k0[] = {0.99987734, 0.99987742, 0.99987750, 0.99994471, 0.99987742};
    const double x0 = s == 4 ? 234.358 : 600000.0;
    const double y0 = s == 4 ? 185861.369 : (s == 5 ? 2200000.0 : 200000.0);
    return NtfZone(lat0[s - 1], k0[s - 1], x0, y0) + " " + kClarkeIgn;
  }
  const std::string mainland = std::string(" ") + kGrs80Mainland;
  if (s == 6) return Lcc(3, 46.5, 44, 49, 700000, 6600000) + mainland;
  // Nine conic zones, one per degree of latitude, with standard parallels 0.75 degrees on either
  // side. For s = 7 the origin is 42 degrees, the parallels 41.25 and 42.75 and the northing
  // 1200000; for s = 15 they are 50, 49.25, 50.75 and 9200000.
  if (s >= 7 && s <= 15) {
    const double lat0 = s + 35.0;
    return Lcc(3, lat0, lat0 - 0.75, lat0 + 0.75, 1700000, (s - 7) * 1000000.0 + 1200000.0) +
           mainland;
  }
  if (s == 16) return Lcc(10, 52, 35, 65, 4000000, 2800000) + mainland;
  if (s == 17) return "+proj=laea +lon_0=10 +lat_0=52 +x_0=4321000 +y_0=3210000" + mainland;
  // Central meridians six degrees apart: 18 gives -3, 19 gives 3 and 20 gives 9.
  if (s >= 18 && s <= 20) return Utm((s - 18) * 6.0 - 3.0, false) + mainland;
  switch (s) {
    // Systems listed under one return share projection and ellipsoid, so only the datum clause
    // added by Datum() can tell them apart.
    case 51:
    case 52:
    case 53:
      return Utm(-63, false) + intl;
    case 54:
    case 55:
      return Utm(-63, false) + grs80;
    case 61:
      return Utm(-57, false) + intl;
    case 62:
      return Utm(-51, false) + intl;
    case 63:
      return Utm(-51, false) + grs80;
    case 71:
      return "+proj=gstmerc +lon_0=55.53333333333333 +lat_0=-21.116666666666667 +k_0=1 "
             "+x_0=160000 +y_0=50000" +
             intl;
    case 72:
      return Utm(57, true) + grs80;
    case 81:
      return Utm(-57, false) + " " + kClarke1866;
    case 82:
      return Utm(-57, false) + grs80;
    case 91:
    case 92:
      return Utm(45, true) + intl;
    case 93:
      return Utm(45, true) + grs80;
    case 100:
      return std::string("+proj=merc +lon_0=0 +lat_ts=0 +x_0=0 +y_0=0 +k=1 ") + kSphere;
    case 110:
      return Utm(165, true) + intl;
    case 111:
      // The standard parallels lie only 0.025 degrees north and south of the origin latitude, so
      // this cone is almost tangent.
      return Lcc(166.4425, -22.26972222222222, -22.244722222222222, -22.29472222222222, 8.313,
                 -2.354) +
             intl;
    case 112:
      return Lcc(166, -21.5, -20.666666666666664, -22.333333333333332, 400000, 300000) + grs80;
    case 113:
    case 114:
    case 115:
      // Central meridians 159, 165 and 171 degrees east for 113, 114 and 115.
      return Utm(159.0 + (s - 113) * 6.0, true) + grs80;
    default:
      // An index without a projection yields an empty string, which leaves the definition without
      // any +proj.
      return "";
  }
}

// The datum clause: Web Mercator takes geographic coordinates as they are.
std::string Datum(int32_t s, const Shift& shift) {
  // The null grid makes PROJ keep latitude and longitude unchanged between the ellipsoid and the
  // sphere; otherwise the change of ellipsoid would move the latitudes.
  if (s == 100) return " +nadgrids=@null +wktext";
  // PROJ expects this order: three translations in metres, three rotations in arc seconds, then
  // the scale difference in parts per million.
  return " +towgs84=" + Num(shift.tx) + "," + Num(shift.ty) + "," + Num(shift.tz) + "," +
         Num(shift.rx) + "," + Num(shift.ry) + "," + Num(shift.rz) + "," + Num(shift.d_ppm);
}

// PairTowgs84 fills the shifts of both ends, since they depend on the pair and on the latitude and
// not on one system alone. This function keeps the source end and TargetDefinition the other, so
// both must be called with the same pair and latitude.
std::string SourceDefinition(int32_t from, int32_t to, double lat, Family family) {
  Shift source;
  Shift target;
  geod_test::PairTowgs84(from, to, lat, source, target);
  return Projection(from, family) + Datum(from, source);
}

std::string TargetDefinition(int32_t from, int32_t to, double lat, Family family) {
  Shift source;
  Shift target;
  geod_test::PairTowgs84(from, to, lat, source, target);
  return Projection(to, family) + Datum(to, target);
}

// Runs cs2cs on lines "x y z", returns the "x y" of each output line.
bool RunCs2cs(const std::string& from, const std::string& to,
              const std::vector<std::array<double, 3>>& input,
              std::vector<std::pair<double, double>>& output, const xgeo_test::TempDir& dir) {
  // The same file name serves each run, so runs sharing a TempDir must follow one another.
  const std::string path = dir.File("points.txt");
  std::string text;
  for (const auto& p : input)
    text += Num(p[0]) + " " + Num(p[1]) + " " + Num(p[2]) + "\n";
  xgeo_test::WriteFileBytes(path, text);
  std::string result;
  // Twelve decimals make cs2cs print geographic results in decimal degrees, to about 1e-7 m on the
  // ground. Error output is merged into the result, where a message fails the parsing or the line
  // count below instead of being lost. The definitions reach the shell unquoted, so they may hold
  // spaces between parameters but no shell characters.
  const std::string cmd = "cs2cs -f %.12f " + from + " +to " + to + " < " + path + " 2>&1";
  if (xgeo_test::RunCommand(cmd, &result) != 0) return false;
  std::istringstream lines(result);
  output.clear();
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    double x = 0.0;
    double y = 0.0;
    // The height that follows x and y is ignored. A point PROJ cannot convert is printed as
    // asterisks, which do not read as numbers, so the whole run is reported as failed.
    if (!(fields >> x >> y)) return false;
    output.emplace_back(x, y);
  }
  // The caller matches results to points by position, so a missing or extra line must count as a
  // failure.
  return output.size() == input.size();
}

constexpr double kDegToRad = XGEO_PI / 180.0;

// The parameter is the index of the source system; one test covers all the expected pairs that
// start from it.
class ProjOracleTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(ProjOracleTest, AgreesWithCs2cs) {
  XGEO_REQUIRE_TOOL("cs2cs");
  xgeo_test::TempDir dir;
  const int32_t from = GetParam();
  for (const auto& [f, t] : geod_test::ExpectedPairs()) {
    if (f != from) continue;
    Family family = Family::Mainland;
    ASSERT_TRUE(geod_test::ExpectedFamily(f, t, family));
    // Geographic coordinates take the ellipsoid of the converter that does
    // the datum change.
    const Family geo_family =
        family == Family::WebMercator ? geod_test::SystemOf(f == 100 ? t : f).family : family;
    const std::vector<std::pair<double, double>> grid =
        geod_test::Grid(geod_test::PairArea(f, t), kGridSize);

    // The grid in the source system (any points of the area will do).
    std::vector<std::pair<double, double>> source;
    for (const auto& [lon, lat] : grid) {
      double x = 0.0;
      double y = 0.0;
      // The source coordinates come from the test support and are given unchanged to both sides,
      // so an error in them does not count as a deviation between the converter and PROJ.
      ASSERT_TRUE(geod_test::SourcePoint(f, lon, lat, x, y));
      source.emplace_back(x, y);
    }

    // References, one cs2cs run per group of points sharing the same shifts.
    const double z = (t == 110 || t == 111) ? kLocalHeight : 0.0;
    // References are stored at the index of their grid point, whatever run produced them; done
    // marks the points already covered by an earlier group.
    std::vector<std::pair<double, double>> reference(grid.size());
    std::vector<bool> done(grid.size(), false);
    // The bound grows by one share for each published cone the pair passes through; a pair with
    // none keeps the plain millimetre at this stage.
    double allowance =
        kMillimetre + geod_test::PublishedNtfCones(f, t) * geod_test::kPublishedConeAllowance;
    const double base_allowance = allowance;
    // The first point not yet done opens a group and its latitude sets the definitions. A pair
    // whose shifts do not vary over the area needs one cs2cs run; each further set of shifts adds
    // one.
    for (std::size_t i = 0; i < grid.size(); ++i) {
      if (done[i]) continue;
      const double lat = grid[i].second;
      const std::string src = SourceDefinition(f, t, lat, geo_family);
      const std::string dst = TargetDefinition(f, t, lat, geo_family);
      double group_allowance = base_allowance;
      for (const geod_test::DatumStep& step : geod_test::PairShifts(f, t, lat)) {
        group_allowance += geod_test::HelmertFormAllowance(step);
      }
      // A single bound is compared with the worst deviation over the whole grid, so the most
      // generous group sets it.
      allowance = std::max(allowance, group_allowance);
      std::vector<std::size_t> members;
      std::vector<std::array<double, 3>> input;
      for (std::size_t j = i; j < grid.size(); ++j) {
        const double lat_j = grid[j].second;
        // Both definitions must match, since a latitude may change the shift at either end. The
        // opening point always matches itself, so a group is never empty.
        if (SourceDefinition(f, t, lat_j, geo_family) != src ||
            TargetDefinition(f, t, lat_j, geo_family) != dst) {
          continue;
        }
        members.push_back(j);
        // Geographic source points are in radians, as the converter takes them, while cs2cs reads
        // degrees. Projected points pass in metres with a factor of 1.
        const double scale = f == 0 ? 1.0 / kDegToRad : 1.0;
        input.push_back({source[j].first * scale, source[j].second * scale, z});
      }
      std::vector<std::pair<double, double>> output;
      ASSERT_TRUE(RunCs2cs(src, dst, input, output, dir)) << src << " +to " << dst;
      for (std::size_t k = 0; k < members.size(); ++k) {
        // Line k of the output belongs to the k-th member of the group, not to grid point k.
        reference[members[k]] = output[k];
        done[members[k]] = true;
      }
    }

    double worst = 0.0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
      double xo = 0.0;
      double yo = 0.0;
      ASSERT_TRUE(ConvertCoordinates(f, t, source[i].first, source[i].second, xo, yo));
      double d = 0.0;
      // Geographic results are compared as a distance on the ground: the converter's radians
      // against PROJ's degrees turned into radians, with the longitude difference shortened by the
      // cosine of the latitude. A difference of 1e-9 radians in latitude is about 6 mm.
      if (t == 0) {
        const double lambda = reference[i].first * kDegToRad;
        const double phi = reference[i].second * kDegToRad;
        d = std::hypot((xo - lambda) * std::cos(phi), yo - phi) * geod_test::kEarthRadius;
      } else {
        d = std::hypot(xo - reference[i].first, yo - reference[i].second);
      }
      // Web Mercator enlarges by 1 / cos(latitude): compare on the ground.
      if (t == 100) d *= std::cos(grid[i].second * kDegToRad);
      worst = std::max(worst, d);
    }
    std::printf("PROJ %s -> %s: max deviation %.3f mm (allowed %.3f mm)\n",
                geod_test::SystemName(f).c_str(), geod_test::SystemName(t).c_str(), worst * 1000.0,
                allowance * 1000.0);
    EXPECT_LE(worst, allowance) << geod_test::SystemName(f) << " -> " << geod_test::SystemName(t);
  }
}

// The projections of the local datums alone, on their own ellipsoids: the
// datum changes above could hide a projection error within their allowance.
struct LocalProjection {
  // Becomes part of the test name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  // Index that selects the PROJ string in Projection() and the test area in SystemOf(); it must
  // describe the same projection as the two functions below.
  int32_t system;
  std::function<XPt2D(double, double)> direct;   // radians -> metres
  std::function<XPt2D(double, double)> inverse;  // metres -> radians
};

std::vector<LocalProjection> LocalProjections() {
  // Semi-major axis and squared eccentricity, the same numbers as in the PROJ strings above. A
  // change on one side only would show up as a projection error.
  const XEllipsoid intl{6378388.0, 0.006722670022};
  const XEllipsoid clarke_ign{6378249.2, 0.006803487646};
  const XEllipsoid clarke66{6378206.4, 0.006768657997};
  const XEllipsoid grs80{6378137.0, 0.0066943800229};
  const double deg = kDegToRad;
  // The latitude is given in radians: -0.36855536 is -21.1166667 degrees, the lat_0 of system 71.
  const XGaussLaborde gl = GaussLabordeParameters(intl, 55.53333333333333 * deg,
                                                  -0.36855536037946923, 160000.0, 50000.0);
  const XLambertCone nea74 =
      LambertSecantParameters(intl, 166.4425 * deg, -22.26972222222222 * deg,
                              -22.244722222222222 * deg, -22.29472222222222 * deg, 8.313, -2.354);
  const XLambertCone lambert_nc =
      LambertSecantParameters(grs80, 166 * deg, -21.5 * deg, -20.666666666666664 * deg,
                              -22.333333333333332 * deg, 400000, 300000);
  // Angles in radians from Greenwich: 0.0407923 is 2.3372292 degrees, the longitude of Paris, and
  // 0.8168141 is 46.8 degrees. The PROJ string reaches the same meridian through +pm=paris.
  const XLambertCone l2e = LambertTangentParameters(
      clarke_ign, 0.04079234433203481, 0.8168140899333463, 0.99987742, 600000.0, 2200000.0);
  const XTransverseMercator ign72 =
      TransverseMercatorParameters(intl, 165 * deg, 0.0, 0.9996, 500000.0, 10000000.0);
  const XTransverseMercator spm =
      TransverseMercatorParameters(clarke66, -57 * deg, 0.0, 0.9996, 500000.0, 0.0);
  // Returns the direct function first and the inverse second. The lambdas capture the cone by
  // value because they outlive the local variables of this function.
  const auto cone = [](const XLambertCone& c) {
    return std::make_pair([c](double l, double p) { return LambertDirect(c, l, p); },
                          [c](double x, double y) { return LambertInverse(c, x, y, 1e-11); });
  };
  const auto tm = [](const XTransverseMercator& t) {
    return std::make_pair(
        [t](double l, double p) { return TransverseMercatorDirect(t, l, p); },
        [t](double x, double y) { return TransverseMercatorInverse(t, x, y, 1e-11); });
  };
  return {
      {"PitonDesNeigesGaussLaborde", 71,
       [gl](double l, double p) { return GaussLabordeDirect(gl, l, p); },
       [gl](double x, double y) { return GaussLabordeInverse(gl, x, y, 1e-11); }},
      {"Nea74Lambert", 111, cone(nea74).first, cone(nea74).second},
      {"LambertNc", 112, cone(lambert_nc).first, cone(lambert_nc).second},
      {"LambertIIExtended", 5, cone(l2e).first, cone(l2e).second},
      {"Ign72Utm58", 110, tm(ign72).first, tm(ign72).second},
      {"Spm1950Utm21", 81, tm(spm).first, tm(spm).second},
  };
}

class LocalProjectionTest : public ::testing::TestWithParam<LocalProjection> {};

TEST_P(LocalProjectionTest, AgreesWithCs2cs) {
  XGEO_REQUIRE_TOOL("cs2cs");
  xgeo_test::TempDir dir;
  const LocalProjection& lp = GetParam();
  // Projection() looks at the family only for system 0, which is not in the list, so this choice
  // does not alter the string.
  const Family family = lp.system == 5 ? Family::Mainland : geod_test::SystemOf(lp.system).family;
  const std::string projection = Projection(lp.system, family);
  // Keeps only the ellipsoid of the projection. The cut also drops +pm=paris, which stands before
  // "+a=", so the longitudes fed to cs2cs count from Greenwich like those given to the direct
  // function.
  std::string geographic = "+proj=longlat " + projection.substr(projection.find("+a="));
  const std::vector<std::pair<double, double>> grid =
      geod_test::Grid(geod_test::SystemOf(lp.system).area, 5);
  std::vector<std::array<double, 3>> input;
  for (const auto& [lon, lat] : grid)
    input.push_back({lon, lat, 0.0});
  std::vector<std::pair<double, double>> reference;
  // Neither definition has a datum clause and both use the same ellipsoid, so cs2cs applies the
  // projection alone.
  ASSERT_TRUE(RunCs2cs(geographic, projection, input, reference, dir));
  double worst = 0.0;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const XPt2D p = lp.direct(grid[i].first * kDegToRad, grid[i].second * kDegToRad);
    worst = std::max(worst, std::hypot(p.x - reference[i].first, p.y - reference[i].second));
    // The inverse starts from PROJ's coordinates and not from p, so that matching errors in the
    // direct and inverse functions cannot cancel out. The tolerance of 1e-10 radians is about 0.6
    // mm.
    const XPt2D g = lp.inverse(reference[i].first, reference[i].second);
    EXPECT_NEAR(g.x, grid[i].first * kDegToRad, 1e-10);
    EXPECT_NEAR(g.y, grid[i].second * kDegToRad, 1e-10);
  }
  std::printf("PROJ projection %s: max deviation %.3f mm\n", lp.name, worst * 1000.0);
  EXPECT_LE(worst, kMillimetre);
}

INSTANTIATE_TEST_SUITE_P(Projections, LocalProjectionTest, ::testing::ValuesIn(LocalProjections()),
                         [](const ::testing::TestParamInfo<LocalProjection>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Gives each known system its own ProjOracleTest, so a failure names the source system.
std::vector<int32_t> SystemIndices() {
  std::vector<int32_t> indices;
  for (const geod_test::System& s : geod_test::Systems())
    indices.push_back(s.index);
  return indices;
}

INSTANTIATE_TEST_SUITE_P(Systems, ProjOracleTest, ::testing::ValuesIn(SystemIndices()),
                         [](const ::testing::TestParamInfo<int32_t>& param_info) {
                           return geod_test::SystemName(param_info.param);
                         });

}  // namespace
