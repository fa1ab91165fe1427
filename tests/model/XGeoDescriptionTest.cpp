// SPDX-License-Identifier: MIT
// Type names and HTML pages of features.

#include "xgeo/model/XGeoDescription.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoMap.h"
#include "xgeo/model/XGeoPoint.h"

namespace {

using model_test::AttributedPoint;
using model_test::FileFeature;
using model_test::Flat;

// The rule that separates the sections of a page, and also the parts in the vertex list. It must
// match the written text character for character.
const std::string kHr = "<hr style=\"width: 100%; height: 2px;\">";

// A feature that answers the map it was read from, like the file features.
template <class Base>
class MappedFeature : public FileFeature<Base> {
 public:
  using FileFeature<Base>::FileFeature;
  // WriteHtml learns from the map whether the page is UTF-8, so a test can switch the charset line
  // by setting this pointer.
  XGeoMap* Map() const override { return map; }
  XGeoMap* map = nullptr;  // not owned
};

std::string Html(XGeoVector& v) {
  std::ostringstream out;
  // A page is written even when the feature cannot be loaded, so true is expected here in the
  // failure test as well.
  EXPECT_TRUE(v.WriteHtml(&out));
  return out.str();
}

bool Has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

struct TypeNameCase {
  const char* name;
  int type;
  const char* text;
};

// Type codes without a class of their own are served by a feature that
// answers any code.
class AnyType : public XGeoVector {
 public:
  explicit AnyType(int type) : type_(type) {}
  // TypeName works from this virtual code, which lets one class cover codes that have no geometry
  // class and codes that do not exist.
  int Type() const override { return type_; }

 private:
  int type_;
};

class TypeNameTest : public ::testing::TestWithParam<TypeNameCase> {};

TEST_P(TypeNameTest, FrenchNameOfTheCode) {
  EXPECT_EQ(AnyType(GetParam().type).TypeName(), GetParam().text);
}

// Codes outside the known range, on either side, fall back to the same text: 15 is just past the
// last name and -1 just before the first.
INSTANTIATE_TEST_SUITE_P(Codes, TypeNameTest,
                         ::testing::Values(TypeNameCase{"Null", 0, "Null"},
                                           TypeNameCase{"Point2D", 1, "Point 2D"},
                                           TypeNameCase{"MultiPoint3D", 4, "Multi-Point 3D"},
                                           TypeNameCase{"Line3D", 6, "Ligne 3D"},
                                           TypeNameCase{"MultiLine2D", 7, "Multi-Ligne 2D"},
                                           TypeNameCase{"Polygon3D", 10, "Polygone 3D"},
                                           TypeNameCase{"MultiPolygon3D", 12, "Multi-Polygone 3D"},
                                           TypeNameCase{"Raster", 13, "Raster"},
                                           TypeNameCase{"Mnt", 14, "MNT"},
                                           TypeNameCase{"Unknown", 15, "Type inconnu"},
                                           TypeNameCase{"Negative", -1, "Type inconnu"}),
                         model_test::ParamName());

TEST(TypeNameTest, EveryGeometryClassNamesItself) {
  EXPECT_EQ(XGeoMPoint3D().TypeName(), "Multi-Point 3D");
  EXPECT_EQ(XGeoMPoly2D().TypeName(), "Multi-Polygone 2D");
  EXPECT_EQ(XGeoVector().TypeName(), "Null");
}

TEST(WriteHtmlTest, PointPage) {
  // The layer is declared before the point and owns the class, so the class the point refers to
  // outlives it.
  XGeoLayer layer;
  layer.SetName("reperes");
  XGeoClass* cls = layer.FindOrAddClass("bornes");
  AttributedPoint<XGeoPoint2D> p(1000.5, 2000.25);
  cls->AddFeature(&p);
  // Attributes form one flat list in which names and values alternate: an even index is a name,
  // the next one its value.
  p.attributes = std::vector<std::string>{"NUM", "12"};
  const std::string html = Html(p);
  // rfind with position 0 can match only at the very start, so a result of 0 means that the page
  // begins with this text.
  EXPECT_EQ(html.rfind("<HTML><HEAD></HEAD><BODY><I>Theme</I> : reperes<BR>"
                       "<I>Classe</I> : <B>bornes</B><BR><BR>",
                       0),
            0u)
      << html;
  EXPECT_TRUE(Has(html, kHr + "<TABLE BORDER=\"0\" CELLPADDING=\"1\" CELLSPACING=\"0\"> <TBODY> "
                              "<TR><TD><I>NUM : </I><BR></TD> <TD>12<BR></TD></TR>"
                              "</TBODY></TABLE>"));
  EXPECT_FALSE(Has(html, "Longueur")) << "a point has no length";
  // A point counts one vertex but no parts, and both corners of its extent are the same.
  // Coordinates are padded to two decimals, 1000.5 becoming 1000.50.
  EXPECT_TRUE(Has(html, kHr + "<I>Type</I> : <B>Point 2D</B><BR>"
                              "<I>Nombre de points</I> : 1<BR>"
                              "<I>Nombre de parties</I> : 0<BR><BR>"
                              "<I>Emprise</I> : (1000.50 ; 2000.25) - (1000.50 ; 2000.25)<BR>"));
  // Vertices are numbered from 1. The brace after the second rule opens the GeoJSON text.
  EXPECT_TRUE(Has(html, kHr + "[1] : 1000.50 ; 2000.25<BR>" + kHr + "{"));
  // The expected ending is 16 characters long: the closing brace, seven for the body tag, a space
  // and seven for the html tag.
  EXPECT_EQ(html.substr(html.size() - 16), "}</BODY> </HTML>");
}

TEST(WriteHtmlTest, SquareMeasuresWithTwoDecimals) {
  // The vertices run clockwise, up the left side first, which gives a positive area. Four sides of
  // 100 make 400 m, and 100 * 100 = 10000 m2 is 1 ha.
  FileFeature<XGeoPoly2D> square(Flat({{1000, 0}, {1000, 100}, {1100, 100}, {1100, 0}, {1000, 0}}));
  const std::string html = Html(square);
  const std::string row = "<TR><TD><I>";
  EXPECT_TRUE(Has(html, kHr + "<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\"> <TBODY> " +
                            row + "Longueur : </I><BR></TD> <TD><B>400.00 m</B><BR></TD></TR>" +
                            row + "Surface : </I><BR></TD> <TD><B>10000.00 m2</B><BR></TD></TR>" +
                            row + "Surface : </I><BR></TD> <TD><B>1.00 ha</B><BR></TD></TR>" +
                            "</TBODY></TABLE>"))
      << html;
  EXPECT_FALSE(Has(html, "Pente"));
  EXPECT_FALSE(Has(html, "Denivele"));
  EXPECT_FALSE(square.IsLoaded());
  // Length, area and vertices all need the points, so the page has to hold them loaded throughout
  // instead of letting each measure load the file again.
  EXPECT_EQ(square.loads, 1) << "one load for the whole page";
}

TEST(WriteHtmlTest, AnticlockwiseSquareHasNegativeArea) {
  FileFeature<XGeoPoly2D> square(Flat({{1000, 0}, {1100, 0}, {1100, 100}, {1000, 100}, {1000, 0}}));
  // The same corners in the opposite order: the sign of the area carries the orientation and is
  // printed as it is.
  EXPECT_TRUE(Has(Html(square), "-10000.00 m2"));
}

TEST(WriteHtmlTest, MetaLineOnlyForUtf8Maps) {
  XGeoMap map;
  MappedFeature<XGeoLine2D> line(Flat({{0, 0}, {1, 1}}));
  line.map = &map;
  // A map is present but not marked as UTF-8, so the head has to stay empty.
  EXPECT_FALSE(Has(Html(line), "charset"));
  map.SetUtf8(true);
  EXPECT_EQ(Html(line).rfind("<HTML><HEAD><meta http-equiv=\"content-type\" "
                             "content=\"text/html; charset=utf-8\" /></HEAD><BODY>",
                             0),
            0u);
}

TEST(WriteHtmlTest, ThreeDimensionalLineWithoutElevationRange) {
  // An in-memory 3-D line whose vertices were set without elevations.
  XGeoLine3D line;
  line.SetPoints({{1000, 0}, {1010, 0}});
  const std::string html = Html(line);
  // NOZ takes the place of both bounds when there is no elevation range, so the null value never
  // appears as a number.
  EXPECT_TRUE(Has(html, "<I>Emprise alti</I> : (NOZ ; NOZ)<BR>")) << html;
  // Without elevations the 3-D length equals the flat length, 1010 - 1000 = 10.
  EXPECT_TRUE(Has(html, "Longueur 3D : </I><BR></TD> <TD><B>10.00 m</B>"));
}

TEST(WriteHtmlTest, ReliefRowsAndElevationsOfThreeDimensionalLines) {
  // The second list holds the index of the first vertex of each part: vertices 0 and 1 form one
  // part, 2 and 3 the other.
  FileFeature<XGeoMLine3D> line({{1000, 0, 10}, {1010, 0, 20}, {1020, 0, 15}, {1030, 0, 16}},
                                {0, 2});
  const std::string html = Html(line);
  EXPECT_TRUE(Has(html, "<I>Emprise alti</I> : (10.00 ; 20.00)<BR>")) << html;
  // The steps are +10, -5 and +1. The drop of 5 lies between the two parts and is still counted,
  // so the difference is 6 and the ascent 10 + 1 = 11.
  EXPECT_TRUE(Has(html, "Denivele : </I><BR></TD> <TD><B>6.00 m</B>"));
  EXPECT_TRUE(Has(html, "Denivele positive : </I><BR></TD> <TD><B>11.00 m</B>"));
  EXPECT_TRUE(Has(html, "Pente moyenne : "));
  EXPECT_TRUE(
      Has(html, "[2] : 1010.00 ; 0.00 ; 20.00<BR>" + kHr + "[3] : 1020.00 ; 0.00 ; 15.00<BR>"))
      << "a rule before the first vertex of the second part";
}

TEST(WriteHtmlTest, UnloadableFeature) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {1, 1}}));
  line.fail_load = true;
  const std::string html = Html(line);
  // The message replaces the whole body, and the page is still closed properly.
  EXPECT_TRUE(Has(html, "<BODY>Impossible de charger l'objet !</BODY> </HTML>")) << html;
}

TEST(WriteHtmlTest, NamesAndValuesAreEscaped) {
  XGeoLayer layer;
  layer.SetName("A&B");
  XGeoClass* cls = layer.FindOrAddClass("<classe>");
  (void)cls->Schema().AddAttribut("NOM<", "", "", ATTR_STRING, 10, 0);
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {1, 1}}));
  cls->AddFeature(&line);
  // The blank name is the first pair and takes the first schema name, NOM<. The second pair has a
  // name of its own and lies beyond the schema.
  line.attributes = std::vector<std::string>{" ", "<script>alert(1)</script>", "X", "a & b"};
  const std::string html = Html(line);
  EXPECT_FALSE(Has(html, "<script>"));
  EXPECT_TRUE(Has(html, "<I>Theme</I> : A&amp;B<BR><I>Classe</I> : <B>&lt;classe&gt;</B>"));
  EXPECT_TRUE(Has(html,
                  "<TR><TD><I>NOM&lt; : </I><BR></TD> <TD>&lt;script&gt;alert(1)"
                  "&lt;/script&gt;<BR></TD></TR>"))
      << "a blank name takes the schema's";
  EXPECT_TRUE(Has(html, "<TD>a &amp; b<BR></TD>"));
  // Only the ampersand changes inside the GeoJSON; its quotes stay as they are.
  EXPECT_TRUE(Has(html, "\"X\":\"a &amp; b\"")) << "the GeoJSON text is escaped too";
}

TEST(WriteHtmlTest, BlankNameBeyondTheSchemaStaysBlank) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {1, 1}}));
  line.attributes = std::vector<std::string>{" ", "v"};
  // There is no schema to supply a name, so the blank is written as it stands: one space from the
  // name, one before the colon.
  EXPECT_TRUE(Has(Html(line), "<TR><TD><I>  : </I><BR></TD> <TD>v<BR></TD></TR>"));
}

TEST(ShapeRecordHtmlTest, ShortPage) {
  XGeoLayer layer;
  layer.SetName("l");
  XGeoClass* cls = layer.FindOrAddClass("c");
  FileFeature<XGeoLine3D> record({{1, 2, 3}, {4, 5, 6}});
  cls->AddFeature(&record);
  record.attributes = std::vector<std::string>{"ID", "9&"};
  std::ostringstream out;
  // The type argument belongs to a different set of codes from Type(): 13 is a PolyLine Z here but
  // a raster for TypeName.
  EXPECT_TRUE(WriteShapeRecordHtml(&record, 13, &out));
  // Compared with the full page, the vertices carry no numbers, the extent comes before the type,
  // and there are no measures and no GeoJSON.
  EXPECT_EQ(out.str(),
            "<HTML> <BODY><I>Theme</I> : l<BR><I>Classe</I> : <B>c</B><BR><BR>"
            "<I>Emprise</I> : (1.00 ; 2.00) - (4.00 ; 5.00)<BR>"
            "<I>Type</I> : <B>PolyLine Z</B><BR>"
            "<I>Emprise alti</I> : (3.00 ; 6.00)<BR>"
            "<I>Nombre de points</I> : 2<BR><I>Nombre de parties</I> : 1<BR><BR>"
            "1.00 ; 2.00 ; 3.00<BR>4.00 ; 5.00 ; 6.00<BR>" +
                kHr + "<I>ID</I> : 9&amp;<BR></BODY> </HTML>");
  EXPECT_FALSE(record.IsLoaded());
}

TEST(ShapeRecordHtmlTest, UnknownTypeAndFailedLoad) {
  FileFeature<XGeoLine2D> record(Flat({{1, 2}, {4, 5}}));
  std::ostringstream out;
  // An unknown code is not an error: the name is replaced by a notice and the call still returns
  // true.
  EXPECT_TRUE(WriteShapeRecordHtml(&record, 99, &out));
  EXPECT_TRUE(Has(out.str(), "<I><B>Type inconnu</B></I>"));
  record.fail_load = true;
  std::ostringstream failed;
  EXPECT_TRUE(WriteShapeRecordHtml(&record, 3, &failed));
  // After a failed load nothing but the message is written, neither extent nor type.
  EXPECT_EQ(failed.str(), "<HTML> <BODY>Impossible de charger l'objet !</BODY> </HTML>");
}

}  // namespace
