// SPDX-License-Identifier: MIT
#include "common/LayerFields.h"

#include <cstdio>

#include "xgeo/core/XText.h"
#include "xgeo/formats/XMifMid.h"
#include "xgeo/formats/XShapefile.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"

#ifdef XGEO_WITH_GDAL
#include "ogr/XOgrMap.h"
#endif

namespace {

// Widest integer of each kind in decimal digits: 9 fit 32 bits, 18 fit 64.
constexpr int kInteger32Digits = 9;
constexpr int kInteger64Digits = 18;

// Starts as text with the table's width and decimals; the switch then corrects the kind and clears
// what does not apply to it. A kind not listed stays text.
XOgrField DBaseField(const XDBaseFieldDescriptor& d) {
  XOgrField field{d.name, XOgrFieldKind::String, d.length, d.dec_count};
  switch (d.kind) {
    case XDBaseFieldKind::N:
    case XDBaseFieldKind::F:
      // Nine digits reach 999999999, below the 32-bit limit of 2147483647, but ten can pass it. So
      // N(9,0) is Integer, N(10,0) Integer64, and N(19,0) or N(12,2) Real.
      if (d.dec_count == 0 && d.length <= kInteger32Digits) {
        field.kind = XOgrFieldKind::Integer;
      } else if (d.dec_count == 0 && d.length <= kInteger64Digits) {
        field.kind = XOgrFieldKind::Integer64;
      } else {
        field.kind = XOgrFieldKind::Real;
      }
      break;
    case XDBaseFieldKind::I2:
    case XDBaseFieldKind::I4:
      field.kind = XOgrFieldKind::Integer;
      // Width 0 means that no width is declared for the output field.
      field.width = 0;
      break;
    case XDBaseFieldKind::R8:
      field.kind = XOgrFieldKind::Real;
      field.width = 0;
      field.precision = 0;
      break;
    case XDBaseFieldKind::D:
      field.kind = XOgrFieldKind::Date;
      field.width = 0;
      break;
    case XDBaseFieldKind::L:
      field.kind = XOgrFieldKind::Boolean;
      field.width = 0;
      break;
    default:
      field.precision = 0;
      break;
  }
  return field;
}

XOgrField MifField(const std::string& name, const std::string& type_text) {
  const std::string type = TextToLower(type_text);
  XOgrField field{name, XOgrFieldKind::String, 0, 0};
  // Matches at position 0 only, so "char(20)" starts with "char" whatever follows.
  const auto starts = [&type](const char* word) { return type.rfind(word, 0) == 0; };
  const std::size_t paren = type.find('(');
  if (starts("integer") || starts("smallint")) {
    field.kind = XOgrFieldKind::Integer;
  } else if (starts("largeint")) {
    field.kind = XOgrFieldKind::Integer64;
  } else if (starts("float")) {
    field.kind = XOgrFieldKind::Real;
  } else if (starts("decimal") && paren != std::string::npos) {
    field.kind = XOgrFieldKind::Real;
    // "decimal(10, 2)" gives width 10 here and precision 2 below, since %d skips blanks. Without
    // digits the value stays 0.
    std::sscanf(type.c_str() + paren + 1, "%d", &field.width);
    const std::size_t comma = type.find(',');
    if (comma != std::string::npos) std::sscanf(type.c_str() + comma + 1, "%d", &field.precision);
  } else if (starts("datetime")) {
    field.kind = XOgrFieldKind::DateTime;
  } else if (starts("date")) {
    field.kind = XOgrFieldKind::Date;
  } else if (starts("logical")) {
    field.kind = XOgrFieldKind::Boolean;
  } else if (starts("char") && paren != std::string::npos) {
    std::sscanf(type.c_str() + paren + 1, "%d", &field.width);
  }
  return field;
}

XOgrField SchemaField(const XGeoAttribut& a) {
  XOgrField field{a.name, XOgrFieldKind::String, a.length, a.dec_count};
  switch (a.type) {
    case ATTR_BOOL:
      field.kind = XOgrFieldKind::Boolean;
      break;
    case ATTR_INT16:
    case ATTR_INT32:
      field.kind = XOgrFieldKind::Integer;
      break;
    case ATTR_DOUBLE:
    case ATTR_NUMERIC_N:
    case ATTR_NUMERIC_F:
      field.kind = XOgrFieldKind::Real;
      break;
    // Types not listed above are written as text, with the schema's length.
    default:
      break;
  }
  return field;
}

}  // namespace

bool IsMissingNumber(const std::string& value) {
  // The search also gives npos on an empty string, so one test covers empty, "   " and "****"; "0"
  // is a value.
  return value.find_first_not_of(" *") == std::string::npos;
}

std::vector<XOgrField> LayerFields(const XGeoBase& base, const XGeoClass& cls) {
  std::vector<XOgrField> fields;
  // Only the first map is looked at. A null map fails each cast below, which leads to the schema.
  const XGeoMap* map = base.Maps().empty() ? nullptr : base.Maps().front();
  const auto* shapefile = dynamic_cast<const XShapefile*>(map);
  // A shapefile without its table falls through to the schema's types.
  if (shapefile != nullptr && shapefile->Table() != nullptr) {
    for (const XDBaseFieldDescriptor& d : shapefile->Table()->Fields())
      fields.push_back(DBaseField(d));
    return fields;
  }
  if (const auto* mif = dynamic_cast<const XMifMid*>(map)) {
    // Names and types are parallel lists; the shorter one bounds the loop.
    for (std::size_t i = 0; i < mif->ColumnNames().size() && i < mif->ColumnTypes().size(); ++i)
      fields.push_back(MifField(mif->ColumnNames()[i], mif->ColumnTypes()[i]));
    return fields;
  }
#ifdef XGEO_WITH_GDAL
  if (const auto* ogr = dynamic_cast<const XOgrMap*>(map)) return ogr->Fields();
#endif
  for (const XGeoAttribut& a : cls.Schema().Attributes())
    fields.push_back(SchemaField(a));
  return fields;
}
