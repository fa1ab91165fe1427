// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Path splitting. Each helper takes the separator to split at; the overloads
// without one split at both '/' and '\\', which is what the loaders use so
// that files are named alike on Linux and Windows.

std::string PathDirectory(char sep, const std::string& path);
std::string PathFileName(char sep, const std::string& path);
std::string PathBaseName(char sep, const std::string& path);
// The separator is not used: the text from the last '.' of the whole string,
// '.' included; empty when there is none.
std::string PathExtension(char sep, const std::string& path);

std::string PathDirectory(const std::string& path);
std::string PathFileName(const std::string& path);
std::string PathBaseName(const std::string& path);
std::string PathExtension(const std::string& path);

// The path up to its last '.' (the whole path when it holds none) followed by
// the given extension: how companion files (.dbf, .cpg, .mid) are found.
std::string PathWithExtension(const std::string& path, const std::string& ext);

// The companion file of path with extension ext (".dbf", ".cpg", ".mid"),
// found whatever the case of its extension, since data sets copied from
// Windows often carry PARCELLES.SHP beside PARCELLES.DBF or a.shp beside
// a.DBF. The base name is kept as given. When several exist, the one whose
// extension has the case of path's own extension wins, then the lower-case,
// then the upper-case one, then any other mix; when none exists, the
// lower-case name is returned, so that opening it fails as before.
std::string FindCompanionFile(const std::string& path, const std::string& ext);
