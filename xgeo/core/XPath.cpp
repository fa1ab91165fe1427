#include "xgeo/core/XPath.h"

namespace {

constexpr const char* kAnySeparator = "/\\";

std::string::size_type LastSeparator(const char* seps, const std::string& path) {
  return path.find_last_of(seps);
}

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
  return PathExtension('\\', path);
}

std::string PathWithExtension(const std::string& path, const std::string& ext) {
  return StripExtension(path) + ext;
}
