// SPDX-License-Identifier: MIT
#pragma once

// Builders and member-by-member comparisons of the model objects written and
// read by the XML tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoRepres.h"
#include "xgeo/model/XGeoSchema.h"

namespace xgeo_test {

// XML text of an object, numbers at full precision.
template <class T>
std::string XmlText(T& object) {
  std::ostringstream out;
  // Seventeen significant digits let any double return unchanged from its decimal text. The
  // comparisons below use exact equality, so a default stream, which would cut 652345.123456789 to
  // 652345, would make SameClass fail on the frame.
  out << std::setprecision(std::numeric_limits<double>::max_digits10);
  // An ASSERT macro cannot be used in a function that returns a value. After a failed write the
  // test is marked failed and the text produced so far is still returned.
  EXPECT_TRUE(object.XmlWrite(&out));
  return out.str();
}

// Small integers print as numbers, not characters.
inline unsigned Shown(uint8_t v) {
  return v;
}
// For a uint8_t both overloads match equally well and the non-template one is preferred, so this
// one serves the other types. When the argument is a temporary, the reference holds only until the
// end of the streaming expression.
template <class T>
const T& Shown(const T& v) {
  return v;
}

// Returns from the enclosing function at the first difference, so it fits only functions that
// return an AssertionResult. The field is pasted as text and may be a path or a call, such as
// frame.xmin or Description(). With "repres" and colours 1 and 2 the message reads "repres color:
// 1 != 2".
#define XGEO_SAME_FIELD(what, a, b, field) \
  if (!((a).field == (b).field))           \
    return ::testing::AssertionFailure()   \
           << what << " " #field ": " << Shown((a).field) << " != " << Shown((b).field);

inline ::testing::AssertionResult SameAttribut(const std::string& what, const XGeoAttribut& a,
                                               const XGeoAttribut& b) {
  XGEO_SAME_FIELD(what, a, b, name);
  XGEO_SAME_FIELD(what, a, b, short_name);
  XGEO_SAME_FIELD(what, a, b, description);
  XGEO_SAME_FIELD(what, a, b, type);
  XGEO_SAME_FIELD(what, a, b, length);
  XGEO_SAME_FIELD(what, a, b, dec_count);
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameSchema(const std::string& what, const XGeoSchema& a,
                                             const XGeoSchema& b) {
  if (a.Name() != b.Name())
    return ::testing::AssertionFailure() << what << " name: " << a.Name() << " != " << b.Name();
  // The sizes must agree before the loop, which indexes both lists by the size of the first.
  // SameLayer guards its class loop in the same way.
  if (a.Attributes().size() != b.Attributes().size())
    return ::testing::AssertionFailure() << what << " attribute count: " << a.Attributes().size()
                                         << " != " << b.Attributes().size();
  for (std::size_t i = 0; i < a.Attributes().size(); ++i) {
    // Attributes are paired by position, so the same set in another order counts as different.
    // Each level extends the label, giving for instance "class 0 schema attribute 2 name: A != B".
    const auto r = SameAttribut(what + " attribute " + std::to_string(i), a.Attributes()[i],
                                b.Attributes()[i]);
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

// Every field that the XML carries (`owned` is not written).
inline ::testing::AssertionResult SameRepres(const std::string& what, const XGeoRepres& a,
                                             const XGeoRepres& b) {
  XGEO_SAME_FIELD(what, a, b, name);
  XGEO_SAME_FIELD(what, a, b, font);
  XGEO_SAME_FIELD(what, a, b, color);
  XGEO_SAME_FIELD(what, a, b, fill_color);
  XGEO_SAME_FIELD(what, a, b, symbol);
  XGEO_SAME_FIELD(what, a, b, zorder);
  XGEO_SAME_FIELD(what, a, b, size);
  XGEO_SAME_FIELD(what, a, b, font_size);
  XGEO_SAME_FIELD(what, a, b, transparency);
  XGEO_SAME_FIELD(what, a, b, min_scale);
  XGEO_SAME_FIELD(what, a, b, max_scale);
  return ::testing::AssertionSuccess();
}

// The owning layer is not compared, so a test that cares about Layer() has to check it itself.
inline ::testing::AssertionResult SameClass(const std::string& what, XGeoClass& a, XGeoClass& b) {
  if (a.Name() != b.Name())
    return ::testing::AssertionFailure() << what << " name: " << a.Name() << " != " << b.Name();
  XGEO_SAME_FIELD(what, a, b, Description());
  XGEO_SAME_FIELD(what, a, b, state);
  XGEO_SAME_FIELD(what, a, b, frame.xmin);
  XGEO_SAME_FIELD(what, a, b, frame.ymin);
  XGEO_SAME_FIELD(what, a, b, frame.xmax);
  XGEO_SAME_FIELD(what, a, b, frame.ymax);
  // Both representations are dereferenced without a test, so each class must have one.
  auto r = SameRepres(what + " repres", *a.Repres(), *b.Repres());
  if (!r) return r;
  return SameSchema(what + " schema", a.Schema(), b.Schema());
}

inline ::testing::AssertionResult SameLayer(XGeoLayer& a, XGeoLayer& b) {
  if (a.Name() != b.Name())
    return ::testing::AssertionFailure() << "layer name: " << a.Name() << " != " << b.Name();
  XGEO_SAME_FIELD("layer", a, b, Description());
  if (a.Classes().size() != b.Classes().size())
    return ::testing::AssertionFailure()
           << "class count: " << a.Classes().size() << " != " << b.Classes().size();
  for (std::size_t i = 0; i < a.Classes().size(); ++i) {
    auto r = SameClass("class " + std::to_string(i), *a.Classes()[i], *b.Classes()[i]);
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

#undef XGEO_SAME_FIELD

// A layer using every part of the vocabulary: two classes with frames,
// representations (opaque and transparent colours, font or none) and schemas,
// and names holding the markup characters.
inline void FillSampleLayer(XGeoLayer& layer) {
  layer.SetName("Cadastre <2024> & co");
  // Accented characters are spelled as UTF-8 bytes. A hex escape takes in every hex digit that
  // follows, so a letter from a to f right after one would need a split literal.
  layer.SetDescription("Parcelles > 10 m\xC2\xB2");

  XGeoClass* parcels = layer.FindOrAddClass("Parcelles");
  parcels->SetDescription("Limites de propri\xC3\xA9t\xC3\xA9");
  parcels->state = 0x1E;
  parcels->frame = XFrame(652345.123456789, 6861234.987654321, 653001.5, 6862000.25);
  XGeoRepres& r = *parcels->Repres();
  r.name = "Trait fin";
  r.font = "Arial Narrow";
  r.color = 0x102030;
  r.fill_color = 0xA0B0C0;
  // Not zero, because a zero symbol makes the reader compose the value from separate part
  // elements.
  r.symbol = 0x01020304;
  r.zorder = 7;
  r.size = 3;
  r.font_size = 255;
  r.transparency = 100;
  r.min_scale = 500;
  // Above 2147483647, so the value survives only if it is written and read as an unsigned 32-bit
  // number.
  r.max_scale = 4000000000u;
  XGeoSchema schema;
  schema.AddAttribut("NUMERO", "NUM", "Num\xC3\xA9ro de parcelle", ATTR_INT32, 10, 0);
  schema.AddAttribut("A&B", "", "x < y > z", ATTR_NUMERIC_F, 12, 2);
  schema.AddAttribut("SECTION", "", "", ATTR_STRING, 65535, 255);
  schema.Set("Sch\xC3\xA9ma <cadastre>", schema.Attributes());
  parcels->SetSchema(schema);

  XGeoClass* buildings = layer.FindOrAddClass("B\xC3\xA2timents & annexes");
  buildings->frame = XFrame(-1.5, -2.5, 0.001, 1e-7);
  XGeoRepres& b = *buildings->Repres();
  b.color = -1;
  b.fill_color = 0;
  b.symbol = 9;
  // Zero must be written out: an absent transparency element reads back as 50.
  b.transparency = 0;
  b.font_size = 1;
  XGeoSchema bschema;
  bschema.AddAttribut("HAUTEUR", "H", "", ATTR_DOUBLE, 8, 3);
  buildings->SetSchema(bschema);
}

}  // namespace xgeo_test
