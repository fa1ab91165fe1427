// SPDX-License-Identifier: MIT
#include "xgeo/core/XPath.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Splits paths by finding the last separator and cutting around it, and looks up companion files
// on disk. The overloads with and without a separator share the same helpers and differ in the set
// of separators they search for; they work on the text alone. FindCompanionFile goes to the file
// system: it tries exact spellings of the extension first, then scans the folder.
constexpr const char* kAnySeparator = "/\\";

std::string::size_type LastSeparator(const char* seps, const std::string& path) {
  return path.find_last_of(seps);
}

// Without a separator the whole path comes back, not an empty string: "a.shp" gives "a.shp", while
// "/a.shp" gives "".
std::string DirectoryAt(std::string::size_type pos, const std::string& path) {
  return pos == std::string::npos ? path : path.substr(0, pos);
}

std::string FileNameAt(std::string::size_type pos, const std::string& path) {
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string StripExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string PathDirectory(char sep, const std::string& path) {
  const char seps[2] = {sep, '\0'};
  return DirectoryAt(LastSeparator(seps, path), path);
}

std::string PathFileName(char sep, const std::string& path) {
  const char seps[2] = {sep, '\0'};
  return FileNameAt(LastSeparator(seps, path), path);
}

std::string PathBaseName(char sep, const std::string& path) {
  return StripExtension(PathFileName(sep, path));
}

std::string PathExtension(char /*sep*/, const std::string& path) {
  const auto dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string PathDirectory(const std::string& path) {
  return DirectoryAt(LastSeparator(kAnySeparator, path), path);
}

std::string PathFileName(const std::string& path) {
  return FileNameAt(LastSeparator(kAnySeparator, path), path);
}

std::string PathBaseName(const std::string& path) {
  return StripExtension(PathFileName(path));
}

std::string PathExtension(const std::string& path) {
  // The separator passed here has no effect, so paths split by '/' give the same result.
  return PathExtension('\\', path);
}

std::string PathWithExtension(const std::string& path, const std::string& ext) {
  return StripExtension(path) + ext;
}

namespace {

std::string WithCase(const std::string& text, int (*convert)(int)) {
  std::string out = text;
  for (char& c : out)
    c = static_cast<char>(convert(static_cast<unsigned char>(c)));
  return out;
}

// Text without letters is not upper case, so a path with no extension leads FindCompanionFile to
// the lower-case name first.
bool IsUpperCase(const std::string& text) {
  bool letter = false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::islower(u)) return false;
    letter = letter || std::isupper(u) != 0;
  }
  return letter;
}

bool IsRegularFile(const std::string& path) {
  // With an error code, a missing or unreadable path gives false instead of an exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && WithCase(a, ::tolower) == WithCase(b, ::tolower);
}

// A file of the folder named stem followed by ext in any mix of cases.
std::string FindMixedCase(const std::string& folder, const std::string& stem,
                          const std::string& ext) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test comes first and guarantees that the substr below leaves exactly as many
    // bytes as ext has.
    if (name.size() != stem.size() + ext.size() || name.compare(0, stem.size(), stem) != 0)
      continue;
    if (SameIgnoringCase(name.substr(stem.size()), ext) && IsRegularFile(it->path().string()))
      return name;
  }
  return std::string();
}

}  // namespace

std::string FindCompanionFile(const std::string& path, const std::string& ext) {
  // Only the file name loses its extension: a dot in a folder name is not one.
  const auto sep = LastSeparator(kAnySeparator, path);
  const std::string name = FileNameAt(sep, path);
  const std::string own_ext = PathExtension(name);
  // For "d.x/a.shp" own_ext is ".shp" and stem_path "d.x/a"; for "d.x/a" own_ext is empty and the
  // path stays whole.
  const std::string stem_path = path.substr(0, path.size() - own_ext.size());
  const std::string lower = WithCase(ext, ::tolower);
  const std::string upper = WithCase(ext, ::toupper);
  std::vector<std::string> tried;
  // The order sets the priority; this entry repeats one of the next two, which costs at most a
  // second test.
  tried.push_back(stem_path + (IsUpperCase(own_ext) ? upper : lower));
  tried.push_back(stem_path + lower);
  tried.push_back(stem_path + upper);
  for (const std::string& candidate : tried) {
    if (IsRegularFile(candidate)) return candidate;
  }
  // The separator is kept, so that folder + found is a complete path again, even directly under
  // "/".
  const std::string folder = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
  const std::string stem = name.substr(0, name.size() - own_ext.size());
  const std::string found = FindMixedCase(folder, stem, ext);
  return found.empty() ? stem_path + lower : folder + found;
}
