// SPDX-License-Identifier: MIT
#include "common/OutputGuard.h"

#include <algorithm>
#include <filesystem>

#include "common/OutputFile.h"
#include "common/SystemReason.h"
#include "xgeo/core/XText.h"

namespace fs = std::filesystem;

namespace {

// Only the last extension is cut: "Roads.SHP" and "roads.dbf" both give "roads", while
// "roads.shp.xml" gives "roads.shp" and so matches neither.
std::string LowerStem(const fs::path& path) {
  return TextToLower(path.stem().string());
}

// The extensions of the files that make one layer with a file of this
// extension: a shapefile's companions, a MIF's MID.
std::vector<std::string> LayerExtensions(const fs::path& path) {
  const std::string extension = TextToLower(path.extension().string());
  // Only these three extensions lead to the full set: an input named by its .prj or .cpg gets an
  // empty list and stands alone.
  if (extension == ".shp" || extension == ".shx" || extension == ".dbf")
    return {".shp", ".shx", ".dbf", ".cpg", ".prj"};
  if (extension == ".mif" || extension == ".mid") return {".mif", ".mid"};
  return {};
}

// Folders are not compared here; InputFiles only passes entries of the input's own folder.
bool SameLayer(const fs::path& input, const fs::path& candidate) {
  if (LowerStem(candidate) != LowerStem(input)) return false;
  const std::string extension = TextToLower(candidate.extension().string());
  for (const std::string& known : LayerExtensions(input)) {
    if (extension == known) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> InputFiles(const std::string& path) {
  // The path goes in first, whether or not it exists, so the result is never empty.
  std::vector<std::string> files = {path};
  const fs::path input(path);
  // A bare file name has an empty parent path, which cannot be listed; "." stands for the current
  // folder.
  const fs::path folder = input.has_parent_path() ? input.parent_path() : fs::path(".");
  std::error_code ec;
  // With ec, a folder that cannot be read ends the loop instead of throwing, and the files found
  // so far are returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The names are compared with their case, to skip only the entry already added: beside
    // "a.shp", a distinct "A.shp" is still listed.
    if (SameLayer(input, it->path()) && it->path().filename() != input.filename())
      files.push_back(it->path().string());
  }
  return files;
}

bool OutputsSpareInputs(const std::vector<std::string>& finals,
                        const std::vector<std::string>& inputs, std::ostream& err) {
  std::vector<std::string> outputs;
  for (const std::string& output : finals) {
    outputs.push_back(output);
    outputs.push_back(OutputFile::TemporaryPathOf(output));
    // Each output is checked under three names, since a rename or a write to any of them could
    // destroy an input.
    outputs.push_back(OutputFile::TemporaryPathOf(output) + ".ancien");
  }
  for (const std::string& output : outputs) {
    std::error_code ec;
    if (!fs::exists(output, ec)) continue;
    for (const std::string& input : inputs) {
      for (const std::string& file : InputFiles(input)) {
        // Each call resets ec, so a companion or input that cannot be examined counts as different
        // without affecting the next comparison.
        if (!fs::equivalent(output, file, ec) || ec) continue;
        err << "Le fichier de sortie " << output << " remplacerait le fichier d'entree " << file
            << " : choisissez un autre nom ou repertoire de sortie\n";
        return false;
      }
    }
  }
  return true;
}

std::string LeftoverFilesMessage(const std::vector<OutputFile*>& files,
                                 const std::vector<std::string>& inputs) {
  // Inputs are expanded once here, so that their folders are not listed again for each leftover.
  std::vector<std::string> input_files;
  for (const std::string& input : inputs) {
    for (const std::string& file : InputFiles(input))
      input_files.push_back(file);
  }
  std::string names;
  for (const OutputFile* file : files) {
    for (const std::string& leftover : file->Leftovers()) {
      std::error_code ec;
      // Compared as files, not by name: a user may be reading an earlier run's partial file as
      // input, and must not be told to delete it. Leftovers are filled by Open, so the outputs
      // have to be opened before this call.
      const bool is_input = std::any_of(
          input_files.begin(), input_files.end(),
          [&](const std::string& input) { return fs::equivalent(leftover, input, ec) && !ec; });
      if (is_input) continue;
      if (!names.empty()) names += ", ";
      names += leftover;
    }
  }
  return names.empty()
             ? names
             : "Attention : fichiers incomplets d'une execution precedente, a supprimer : " + names;
}

void WarnBackslashPath(const std::string& option, const std::string& path, std::ostream& err) {
#ifdef _WIN32
  (void)option;
  (void)path;
  (void)err;
#else
  if (path.find('\\') == std::string::npos) return;
  err << "Attention : " << option << " " << path
      << " : les dossiers se separent par / et non par \\ ; ce nom est pris tel quel, \\ "
         "compris, dans le dossier courant\n";
#endif
}

bool EnsureOutputFolder(const std::string& folder, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // An existing folder, or a link to one, is accepted without a message; only a creation is
  // announced on out.
  if (fs::is_directory(folder, ec)) return true;
  if (fs::exists(folder, ec)) {
    err << "Le repertoire de sortie " << folder << " est un fichier\n";
    return false;
  }
  if (!fs::create_directories(folder, ec) || ec) {
    err << "Creation impossible du repertoire de sortie " << folder << " : "
        << SystemReason(ec.value()) << "\n";
    return false;
  }
  out << "Repertoire de sortie " << folder << " cree\n";
  return true;
}
