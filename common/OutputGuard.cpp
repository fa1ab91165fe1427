#include "common/OutputGuard.h"

#include <filesystem>

#include "xgeo/core/XText.h"

namespace fs = std::filesystem;

namespace {

std::string LowerStem(const fs::path& path) {
  return TextToLower(path.stem().string());
}

}  // namespace

std::vector<std::string> InputFiles(const std::string& path) {
  std::vector<std::string> files = {path};
  const fs::path input(path);
  const fs::path folder = input.has_parent_path() ? input.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (LowerStem(it->path()) == LowerStem(input) && it->path().filename() != input.filename())
      files.push_back(it->path().string());
  }
  return files;
}

bool OutputsSpareInputs(const std::vector<std::string>& outputs,
                        const std::vector<std::string>& inputs, std::ostream& err) {
  for (const std::string& output : outputs) {
    std::error_code ec;
    if (!fs::exists(output, ec)) continue;
    for (const std::string& input : inputs) {
      for (const std::string& file : InputFiles(input)) {
        if (!fs::equivalent(output, file, ec) || ec) continue;
        err << "Le fichier de sortie " << output << " remplacerait le fichier d'entree " << file
            << " : choisissez un autre nom ou repertoire de sortie\n";
        return false;
      }
    }
  }
  return true;
}

bool EnsureOutputFolder(const std::string& folder, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  if (fs::exists(folder, ec)) {
    err << "Le repertoire de sortie " << folder << " est un fichier\n";
    return false;
  }
  if (!fs::create_directories(folder, ec) || ec) {
    err << "Creation impossible du repertoire de sortie " << folder << "\n";
    return false;
  }
  out << "Repertoire de sortie " << folder << " cree\n";
  return true;
}
