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
