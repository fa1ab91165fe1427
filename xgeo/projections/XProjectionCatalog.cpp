// SPDX-License-Identifier: MIT
#include "xgeo/projections/XProjectionCatalog.h"

#include <cctype>

#include "xgeo/projections/XGeoPref.h"

namespace {

// Holds the catalogue of coordinate systems and answers lookups on it: names, CoordSys clauses and
// EPSG codes from an index, and an index from a name or code. Three constant tables share the
// index as key; kEntries decides which systems exist, and the other two add codes and extra
// clauses. FindProjection wants the exact short name, while ResolveProjectionName also takes
// looser spellings and codes. A failed lookup gives an empty string, 0 or -1, except that
// ProjectionCoordSys gives the default clause. SelectProjection is the one function that changes
// state, in XGeoPref.
struct ProjectionEntry {
  int32_t index;
  // The key that FindProjection compares byte for byte, case included, so it must be unique and
  // not empty: an empty name is taken as a gap in the numbering.
  const char* short_name;
  // A literal is split after \xE9 where a hex digit follows, since the escape would otherwise
  // swallow it: in "Noum\xE9a" the final a would be read as part of the number. Text meant for a
  // UTF-8 reader has to be converted first.
  const char* long_name;  // Windows-1252 bytes
  const char* coord_sys;  // nullptr: the default clause
};

// A plain metric plane with no geographic reference. ProjectionCoordSys gives it both for a system
// whose clause is nullptr and for an index outside the catalogue.
const char* const kDefaultCoordSys =
    R"(CoordSys NonEarth Units "m" Bounds (0, 0) (10000000, 10000000))";

// The long name of index 111 as the mover shows it.
const char* const kMoverLongName111 = "NEA74 Noumea";
// The table's name for this index contains an accented byte; the mover gets the plain ASCII
// spelling instead.
constexpr int32_t kMoverVariantIndex = 111;

// Entries in increasing index order. The clauses go into MIF headers as they
// stand, irregular spacing included.
const ProjectionEntry kEntries[] = {
    {0, "RGF93", "WGS84 (RGF93)", R"(CoordSys Earth Projection 1, 33)"},
    {1, "L1", "Lambert 1",
     R"(CoordSys Earth Projection 3, 1002, "m", 0, 49.5, 48.5985227778, 50.39591167, 600000, 200000 Bounds (-40092, -818525) (1264450, 486383))"},
    {2, "L2", "Lambert 2",
     R"(CoordSys Earth Projection 3, 1002, "m", 0, 46.8,45.8989188889, 47.69601444, 600000, 200000 Bounds (-42173, -517074) (1266604, 785681))"},
    {3, "L3", "Lambert 3",
     R"(CoordSys Earth Projection 3, 1002, "m", 0, 44.1, 43.1992913889, 44.99609389, 600000, 200000 Bounds (-45826, -217324) (1270389, 1086104))"},
    {4, "L4", "Lambert 4",
     R"(CoordSys Earth Projection 3, 1002, "m", 0, 42.165, 41.5603877778, 42.767663333, 234.358, 185861.369 Bounds (-649267, -17367) (674434, 12884469))"},
    {5, "L2E", "Lambert 2E",
     R"(CoordSys Earth Projection 3, 1002, "m", 0, 46.8, 45.8989188889, 47.69601444, 600000, 2200000 Bounds (-42173, 1482926) (1266604, 2785681))"},
    {6, "L93", "Lambert 93",
     R"(CoordSys Earth Projection 3, 33, "m", 3, 46.5, 44, 49, 700000, 6600000 Bounds (75000, 6000000) (1275000, 7200000))"},
    {7, "CC42", "Lambert CC42",
     R"(CoordSys Earth Projection 3, 33, "m", 3, 42, 41.25, 42.75, 1700000, 1200000)"},
    {8, "CC43", "Lambert CC43",
     R"(CoordSys Earth Projection 3, 33, "m", 3, 43, 42.25, 43.75, 1700000, 2200000)"},
    {9, "CC44", "Lambert CC44",
     R"(CoordSys Earth Projection 3, 33, "m", 3, 44, 43.25, 44.75, 1700000, 3200000)"},
    {10, "CC45", "Lambert CC45",
     R"(CoordSys Earth Projection 3, 33, "m", 3, 45, 44.25, 45.75, 1700000, 4200000)"},
    {11, "CC46", "Lambert CC46",
     R"(CoordSys Earth Projection 3, 33, "m", 3, 46, 45.25, 46.75, 1700000, 5200000)"},
    {12, "CC47", "Lambert CC47",
     R"(CoordSys Earth Projection 3, 33, "m", 3, 47, 46.25, 47.75, 1700000, 6200000)"},
    {13, "CC48", "Lambert CC48",
     R"(CoordSys Earth Projection 3, 33, "m", 3, 48, 47.25, 48.75, 1700000, 7200000)"},
    {14, "CC49", "Lambert CC49",
     R"(CoordSys Earth Projection 3, 33, "m", 3, 49, 48.25, 49.75, 1700000, 8200000)"},
    {15, "CC50", "Lambert CC50",
     R"(CoordSys Earth Projection 3, 33, "m", 3, 50, 49.25, 50.75, 1700000, 9200000)"},
    {16, "ETRS89-LCC", "ETRS89-LCC",
     R"(CoordSys Earth Projection 3, 115, 7, 10, 52, 35, 65, 4000000, 2800000 Bounds (2122254.0, 1164627.0) (5955457.0, 5021872.0))"},
    {17, "ETRS89-LAEA", "ETRS89-LAEA", R"(CoordSys Earth Projection 29, 115, 7, 10, 52, 180)"},
    {18, "ETRS89TM30", "ETRS89TM 30 (UTM30)",
     R"(CoordSys Earth Projection 8,115,7,-3,0,0.9996,500000,0)"},
    {19, "ETRS89TM31", "ETRS89TM 31 (UTM31)",
     R"(CoordSys Earth Projection 8,115,7,3,0,0.9996,500000,0)"},
    {20, "ETRS89TM32", "ETRS89TM 32 (UTM32)",
     R"(CoordSys Earth Projection 8,115,7,9,0,0.9996,500000,0)"},
    {51, "FortDesaix", "Martinique - Fort Desaix",
     R"(CoordSys Earth Projection 8, 9999, 4, 126.93, 547.94, 130.41, 2.7867, -5.1612, 0.8584, 13.8227, 0, 7, -63, 0, 0.9996, 500000, 0)"},
    {52, "SainteAnne", "Guadeloupe - Sainte Anne",
     R"(CoordSys Earth Projection 8, 9999, 4, -472.29, -5.63, -304.12, -0.4362, 0.8374, -0.2563, 1.8984, 0, 7, -63, 0, 0.9996, 500000, 0)"},
    {53, "FortMarigot", "Guadeloupe - Fort Marigot",
     R"(CoordSys Earth Projection 8, 999, 4, 136.596, 248.148, -429.789, 7, -63, 0, 0.9996, 500000, 0)"},
    {54, "RRAF", "Antilles - RRAF UTM20",
     R"(CoordSys Earth Projection 8, 104, "m", -63, 0, 0.9996, 500000, 0)"},
    {55, "RGAF09", "Antilles - RGAF09 UTM20",
     R"(CoordSys Earth Projection 8, 104, "m", -63, 0, 0.9996, 500000, 0)"},
    {61, "CSG1967UTM21", "Guyane - CSG1967 UTM21",
     R"(CoordSys Earth Projection 8, 9999, 4, -193.066, 236.993, 105.447, -0.4814, 0.8074, -0.1276, 1.5649, 0, 7, -57, 0, 0.9996, 500000, 0)"},
    {62, "CSG1967UTM22", "Guyane - CSG1967 UTM22",
     R"(CoordSys Earth Projection 8, 9999, 4, -193.066, 236.993, 105.447, -0.4814, 0.8074, -0.1276, 1.5649, 0, 7, -51, 0, 0.9996, 500000, 0)"},
    {63, "RGFG95", "Guyane - RGFG95 UTM22",
     R"(CoordSys Earth Projection 8, 104, "m", -51, 0, 0.9996, 500000, 0)"},
    {71, "PitonNeiges",
     "R\xE9"
     "union - Piton des Neiges",
     R"(CoordSys Earth Projection 8, 9999, 4, 789.524, -626.486, -89.904, -0.6006, -76.7946, 10.5788, -32.3241, 0, 7, 55.53333333333, -21.11666666667, 1, 160000, 50000)"},
    {72, "RGR92",
     "R\xE9"
     "union - RGR92 UTM40",
     R"(CoordSys Earth Projection 8, 104, "m", 57, 0, 0.9996, 500000, 10000000)"},
    {81, "SPM1950", "Saint Pierre et Miquelon 1950",
     R"(CoordSys Earth Projection 8, 999, 7, 30, 430, 368, 7, -57, 0, 0.9996, 500000, 0)"},
    {82, "RGSPM06", "RGSPM06 UTM21",
     R"(CoordSys Earth Projection 8, 104, "m", -57, 0, 0.9996, 500000, 0)"},
    {91, "Combani1950", "Combani 1950",
     R"(CoordSys Earth Projection 8, 999, 4, -382.34, -59.14, -262.41, 7, 45, 0, 0.9996, 500000, 10000000)"},
    {92, "Cadastre1997", "Cadastre 1997",
     R"(CoordSys Earth Projection 8,9999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 45, 0, 0.9996, 500000, 10000000)"},
    {93, "RGM04", "RGM04 UTM38",
     R"(CoordSys Earth Projection 8, 104, "m", 45, 0, 0.9996, 500000, 10000000)"},
    {100, "WebMercator", "Web Mercator", nullptr},
    {110, "IGN72GrandeTerre", "IGN72 Grande Terre", nullptr},
    {111, "NEA74Noumea",
     "NEA74 Noum\xE9"
     "a",
     nullptr},
    {112, "RGNC1991LambertNC", "RGNC1991 LambertNC", nullptr},
    {113, "RGNC1991UTM57", "RGNC1991 UTM57", nullptr},
    {114, "RGNC1991UTM58", "RGNC1991 UTM58", nullptr},
    {115, "RGNC1991UTM59", "RGNC1991 UTM59", nullptr},
};

// An index may have several rows. Index 0 has 4171 and 4326: both codes resolve to it, and 4171 is
// the one reported, so the order of its rows matters.
struct EpsgCode {
  int32_t index;
  int32_t code;
};

// EPSG codes of the catalogue's systems; the first code of an index is the
// one shown. Lambert 1 to 4 are the NTF "Lambert Nord/Centre/Sud/Corse"
// systems (false northing 200000), Lambert 2E is "Lambert II etendu".
const EpsgCode kEpsgCodes[] = {
    {0, 4171},   {0, 4326},   {1, 27561},  {2, 27562},  {3, 27563},  {4, 27564},  {5, 27572},
    {6, 2154},   {7, 3942},   {8, 3943},   {9, 3944},   {10, 3945},  {11, 3946},  {12, 3947},
    {13, 3948},  {14, 3949},  {15, 3950},  {16, 3034},  {17, 3035},  {18, 25830}, {19, 25831},
    {20, 25832}, {51, 2973},  {52, 2970},  {53, 2969},  {54, 2989},  {55, 5490},  {61, 3312},
    {62, 2971},  {63, 2972},  {71, 3727},  {72, 2975},  {81, 2987},  {82, 4467},  {91, 2980},
    {92, 5879},  {93, 4471},  {100, 3857}, {110, 3060}, {111, 3166}, {112, 3163}, {113, 3169},
    {114, 3170}, {115, 3171},
};

// Covers exactly the entries whose coord_sys is nullptr, 100 and 110 to 115. A new entry with
// nullptr needs a row here as well, or ProjectionSystemClause returns an empty string for it.
struct SystemClause {
  int32_t index;
  const char* clause;
};

// The parameters of the systems the writers give the default clause, in the
// CoordSys form (datum 157 the WGS84 sphere of Web Mercator, 104 WGS84, 999
// with ellipsoid 4 International 1924).
const SystemClause kSystemClauses[] = {
    {100, R"(CoordSys Earth Projection 10, 157, "m", 0)"},
    {110, R"(CoordSys Earth Projection 8, 999, 4, 0, 0, 0, 7, 165, 0, 0.9996, 500000, 10000000)"},
    {111,
     R"(CoordSys Earth Projection 3, 999, 4, 0, 0, 0, 7, 166.4425, -22.26972222222222, -22.24472222222222, -22.29472222222222, 8.313, -2.354)"},
    {112,
     R"(CoordSys Earth Projection 3, 104, "m", 166, -21.5, -20.66666666666667, -22.33333333333333, 400000, 300000)"},
    {113, R"(CoordSys Earth Projection 8, 104, "m", 159, 0, 0.9996, 500000, 10000000)"},
    {114, R"(CoordSys Earth Projection 8, 104, "m", 165, 0, 0.9996, 500000, 10000000)"},
    {115, R"(CoordSys Earth Projection 8, 104, "m", 171, 0, 0.9996, 500000, 10000000)"},
};

// Drops spaces and tabs anywhere in the text, not just at the ends, so "Lambert 93" and
// "lambert93" compare equal. Other white space, such as a line break, is kept.
std::string LowerNoBlanks(const std::string& text) {
  std::string result;
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    // The cast matters for bytes such as 0xE9: where char is signed they are negative, and
    // std::tolower is undefined for negative values other than EOF.
    result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return result;
}

// "2154" or "EPSG:2154" (any case): the code, else 0.
int32_t ParseEpsgCode(const std::string& text) {
  // Blanks go first, so "EPSG : 2154" is accepted too. After the prefix is removed, the rest must
  // be digits alone.
  std::string digits = LowerNoBlanks(text);
  const std::string prefix = "epsg:";
  if (digits.compare(0, prefix.size(), prefix) == 0) digits.erase(0, prefix.size());
  constexpr std::size_t kMaxDigits = 6;
  // Six digits reach at most 999999, so the sum below cannot overflow an int32_t. The bare prefix
  // "EPSG:" leaves nothing and ends here as well.
  if (digits.empty() || digits.size() > kMaxDigits) return 0;
  int32_t code = 0;
  for (const char c : digits) {
    // A sign, a decimal point or a letter rejects the whole text rather than ending the number
    // early.
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

// The pointer refers to the constant table and stays valid for the whole run. Indices have gaps,
// for example 21 to 50, so the position in the table cannot stand in for the index, and callers
// must test for nullptr.
const ProjectionEntry* FindEntry(int32_t index) {
  for (const ProjectionEntry& entry : kEntries) {
    if (entry.index == index) return &entry;
  }
  return nullptr;
}

}  // namespace

// The empty result for an index in a gap is what FindProjection and ProjectionListing use to skip
// it.
std::string ProjectionShortName(int32_t index) {
  const ProjectionEntry* entry = FindEntry(index);
  return entry == nullptr ? std::string() : std::string(entry->short_name);
}

std::string ProjectionLongName(int32_t index, XProjectionProgram program) {
  // Tested before the table, which would otherwise return the accented name.
  if (program == XProjectionProgram::Mover && index == kMoverVariantIndex) return kMoverLongName111;
  const ProjectionEntry* entry = FindEntry(index);
  return entry == nullptr ? std::string() : std::string(entry->long_name);
}

// The result is never empty, so it cannot tell a caller whether the index exists.
// ProjectionSystemClause can be used for that distinction.
std::string ProjectionCoordSys(int32_t index) {
  const ProjectionEntry* entry = FindEntry(index);
  if (entry == nullptr || entry->coord_sys == nullptr) return kDefaultCoordSys;
  return entry->coord_sys;
}

std::string ProjectionDefaultCoordSys() {
  return kDefaultCoordSys;
}

// Walks the index range, gaps included, so an entry whose index is not below PROJECTION_COUNT
// would not be found.
int32_t FindProjection(const std::string& short_name) {
  for (int32_t index = 0; index < PROJECTION_COUNT; ++index) {
    const std::string name = ProjectionShortName(index);
    // The check for an empty name keeps an empty search text from matching the first gap.
    if (!name.empty() && name == short_name) return index;
  }
  return -1;
}

// Tries the exact short name, then names without regard to case or blanks, then the EPSG code.
// "L93", "lambert 93" and "epsg:2154" all give 6. Names come before codes, so a name made of
// digits would win over a code.
int32_t ResolveProjectionName(const std::string& text) {
  const int32_t exact = FindProjection(text);
  if (exact >= 0) return exact;
  const std::string wanted = LowerNoBlanks(text);
  // Text made of blanks alone cannot name a system.
  if (wanted.empty()) return -1;
  for (const ProjectionEntry& entry : kEntries) {
    // Long names are compared as Windows-1252 bytes, so an accented name typed in UTF-8 does not
    // match here. "NEA74 Noumea" still resolves, through the short name.
    if (LowerNoBlanks(entry.short_name) == wanted || LowerNoBlanks(entry.long_name) == wanted)
      return entry.index;
  }
  const int32_t code = ParseEpsgCode(text);
  for (const EpsgCode& epsg : kEpsgCodes) {
    // A code of 0 means that the text was not a number in the accepted form, so it must not be
    // looked up.
    if (code != 0 && epsg.code == code) return epsg.index;
  }
  return -1;
}

// Returns the first row of the index, which is how the order in kEpsgCodes chooses the reported
// code. 0 means that there is none.
int32_t ProjectionEpsgCode(int32_t index) {
  for (const EpsgCode& epsg : kEpsgCodes) {
    if (epsg.index == index) return epsg.code;
  }
  return 0;
}

// Builds one line for messages, in table order, starting "RGF93 (EPSG:4171), L1 (EPSG:27561)". An
// entry without a code would appear by its short name alone.
std::string AcceptedProjectionNames() {
  std::string names;
  for (const ProjectionEntry& entry : kEntries) {
    if (!names.empty()) names += ", ";
    names += entry.short_name;
    const int32_t code = ProjectionEpsgCode(entry.index);
    if (code != 0) names += " (EPSG:" + std::to_string(code) + ")";
  }
  return names;
}

// Unlike ProjectionCoordSys, this never falls back on the default clause. For index 112 it gives
// the Lambert clause with meridian 166, where the other gives the plain metric plane; an unknown
// index gives an empty string.
std::string ProjectionSystemClause(int32_t index) {
  const ProjectionEntry* entry = FindEntry(index);
  if (entry == nullptr) return std::string();
  // The entry's own clause has priority, so a row in kSystemClauses has no effect until the entry
  // holds nullptr.
  if (entry->coord_sys != nullptr) return entry->coord_sys;
  for (const SystemClause& system : kSystemClauses) {
    if (system.index == index) return system.clause;
  }
  return std::string();
}

// Takes the exact short name, without the looser matching of ResolveProjectionName. An unknown
// name returns false and leaves the current selection in place.
bool SelectProjection(const std::string& short_name) {
  const int32_t index = FindProjection(short_name);
  if (index < 0) return false;
  XGeoPref::Projection = index;
  return true;
}

// Lists the systems by increasing index, each line led by a tab, for example "Lambert 93 : L93".
// The name after the colon is the one SelectProjection accepts. The program affects the long name
// of index 111 alone.
std::vector<std::string> ProjectionListing(XProjectionProgram program) {
  std::vector<std::string> lines;
  for (int32_t index = 0; index < PROJECTION_COUNT; ++index) {
    const std::string name = ProjectionShortName(index);
    if (name.empty()) continue;
    lines.push_back("\t" + ProjectionLongName(index, program) + " : " + name);
  }
  return lines;
}
