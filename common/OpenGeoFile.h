// SPDX-License-Identifier: MIT
#pragma once

#include <string>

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

// The character set of the file opened into base (its MapInfo name, see
// xgeo/core/XTextEncoding.h): what the outputs written from its text
// declare. Empty when the file does not say or nothing is open.
std::string OpenedFileCharset(const XGeoBase& base);
