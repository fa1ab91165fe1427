// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fixed catalogue of supported map projections, indices 0 to 115. Each
// entry has a short name (typed by the user), a long name (shown in the usage)
// and the MapInfo CoordSys clause written in MIF headers. Indices without an
// entry have empty names and the default clause.

// Number of catalogue indices (0 to PROJECTION_COUNT - 1).
inline constexpr int32_t PROJECTION_COUNT = 116;

// Indices the code tests by number. Geographic coordinates (0) are the pivot
// of every conversion between systems of different families; the writers print
// more decimals for them (degrees).
inline constexpr int32_t PROJECTION_GEOGRAPHIC = 0;
// Lambert II extended, the projection in force until the user chooses one.
inline constexpr int32_t PROJECTION_LAMBERT_2_EXTENDED = 5;
// The last mainland system (NTF, RGF93 cones, LAEA, UTM); 0 to this index are
// converted by one converter.
inline constexpr int32_t PROJECTION_MAINLAND_LAST = 20;
inline constexpr int32_t PROJECTION_WEB_MERCATOR = 100;
// Two New Caledonia systems on different local datums, never converted into
// each other.
inline constexpr int32_t PROJECTION_IGN72_GRANDE_TERRE = 110;
inline constexpr int32_t PROJECTION_NEA74_NOUMEA = 111;

// The two programs share the catalogue, except that the mover shows one long
// name (index 111) without its accent.
enum class XProjectionProgram { Pairing, Mover };

// Short name of an index; empty without an entry or outside 0..115.
std::string ProjectionShortName(int32_t index);

// Long name of an index in Windows-1252 bytes; empty without an entry or
// outside 0..115.
std::string ProjectionLongName(int32_t index,
                               XProjectionProgram program = XProjectionProgram::Pairing);

// CoordSys clause of an index; the default NonEarth clause without an entry,
// for entries that have no clause of their own, and outside 0..115.
std::string ProjectionCoordSys(int32_t index);

// The clause used where no projection-specific clause exists.
std::string ProjectionDefaultCoordSys();

// Index of the first entry whose short name equals the text exactly (same
// bytes, same length, case-sensitive), or -1 when none does.
[[nodiscard]] int32_t FindProjection(const std::string& short_name);

// Index named by a user's text: a short name (exact first, then whatever its
// case), a long name without its blanks ("lambert93"), or an EPSG code of a
// catalogue system ("2154", "EPSG:2154"); -1 when nothing matches.
[[nodiscard]] int32_t ResolveProjectionName(const std::string& text);

// The EPSG code that names the system of an index, 0 without one.
[[nodiscard]] int32_t ProjectionEpsgCode(int32_t index);

// The accepted names for messages: "L93 (EPSG:2154), CC42 (EPSG:3942), ...".
std::string AcceptedProjectionNames();

// A CoordSys clause that describes the system of an index, for comparing it
// with what files declare: the entry's own clause, or for the systems written
// with the default clause a clause of their parameters. Empty without an
// entry.
std::string ProjectionSystemClause(int32_t index);

// Makes the entry named by the short name the projection in force
// (XGeoPref::Projection). Returns false, leaving the projection in force
// unchanged, when no entry has that name.
bool SelectProjection(const std::string& short_name);

// One line per entry, in index order: a tab, the long name, " : ", the short
// name (without line end, the caller chooses it).
std::vector<std::string> ProjectionListing(
    XProjectionProgram program = XProjectionProgram::Pairing);
