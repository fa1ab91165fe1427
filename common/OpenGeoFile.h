// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "xgeo/projections/XDeclaredSystem.h"

class XGeoBase;
class XGeoClass;

// Opens a .shp (shapefile with its dBASE table) or .mif (MIF/MID pair) file
// into the base, chosen by the lower-cased extension, and returns the class
// holding its features; null for any other extension or an unreadable file.
//
// Files are registered by folder and base name, so two inputs that share both
// (a.shp beside a.mif, or before/x/p.shp and after/x/p.shp) would land in one
// class of a shared base: callers that must keep inputs apart give each one
// its own base.
XGeoClass* OpenGeoFile(XGeoBase& base, const std::string& path);

// An input of a run once open.
struct OpenedInput {
  XGeoClass* cls = nullptr;  // not owned: belongs to the base; null when not opened
  // What the input declares once open: its own system, or the system it
  // was reprojected into.
  XDeclaredSystem system;
  bool reprojected = false;
  std::string message;  // French: why it could not be opened
};

// Opens an input of a run: shapefiles and MIF/MID by the native readers,
// every other source through OGR when the build has GDAL (a file, a folder,
// "PG:dbname=...", each with "|layername=x" to name one of its layers).
// With reproject_to a catalogue index (not -1), an input that declares
// another system is reprojected into it on the way in, through OGR and
// PROJ, and said on out. A source that neither reader takes gets a message
// naming the formats that are read.
OpenedInput OpenGeoInput(XGeoBase& base, const std::string& path, int32_t reproject_to,
                         std::ostream& out);

// The file or data source of an input, without its layer name: what the
// outputs must spare.
std::string InputDataset(const std::string& path);

// True when the path is a shapefile or a MIF/MID pair, read natively.
bool IsNativeInput(const std::string& path);

// True when the path ends with the extension of a layer file a reader of
// this build opens (.shp, .mif, and with GDAL .gpkg, .geojson ...).
bool HasLayerExtension(const std::string& path);

// True when the build reads and writes through GDAL.
bool HasOgr();

// The character set of the file opened into base (its MapInfo name, see
// xgeo/core/XTextEncoding.h): what the outputs written from its text
// declare. Empty when the file does not say or nothing is open.
std::string OpenedFileCharset(const XGeoBase& base);
