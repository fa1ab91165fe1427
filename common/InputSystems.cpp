// SPDX-License-Identifier: MIT
#include "common/InputSystems.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "common/OpenGeoFile.h"
#include "xgeo/core/XPath.h"
#include "xgeo/core/XText.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

// A .prj is one line of a few hundred bytes; a MIF header a few dozen lines.
constexpr std::size_t kMaxPrjBytes = 65536;
constexpr std::size_t kMaxHeaderLine = 65536;
constexpr int kMaxHeaderLines = 100000;
// The projection of runs that neither give nor find one.
constexpr const char* kDefaultProjection = "L93";

// The extension counts with its dot, as the ".mif" test below shows: "a/parcels.shp" gives
// "a/parcels". A path without extension comes back whole.
std::string StripExtension(const std::string& path) {
  const std::string ext = PathExtension(path);
  return path.substr(0, path.size() - ext.size());
}

// base + ".prj", or the file of the folder that differs from it by case only.
std::string FindPrj(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string exact = StripExtension(path) + ".prj";
  std::error_code ec;
  // The exact name goes first, so the folder is listed only when that file is absent. The
  // error_code form makes a failed test count as no file instead of throwing.
  if (fs::is_regular_file(exact, ec)) return exact;
  const fs::path wanted(exact);
  // A bare file name has an empty parent path, which cannot be listed; "." stands for the current
  // folder.
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  const std::string name = TextToLower(wanted.filename().string());
  // "Roads.PRJ" is found here for "roads.shp". A folder that cannot be listed, or an error while
  // advancing, ends the loop and the result is empty, as for a missing .prj.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (TextToLower(it->path().filename().string()) == name) return it->path().string();
  }
  return std::string();
}

std::string ReadPrefix(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string text(limit, '\0');
  in.read(&text[0], static_cast<std::streamsize>(limit));
  // A file shorter than limit ends the read early; gcount gives the bytes really read, 0 when the
  // file did not open, so the result is then empty.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// The CoordSys line of a MIF header (before "Data"), empty without one.
std::string ReadCoordSysLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // Both bounds keep a file that is not a MIF, or has no line ends, from being read without limit.
  // A last line without '\n' is still tested, since the stream is checked only at the next turn.
  for (int n = 0; n < kMaxHeaderLines && in; ++n) {
    line.clear();
    char c = 0;
    while (in.get(c) && c != '\n' && line.size() < kMaxHeaderLine)
      line.push_back(c);
    // A blank line must give substr the line's size, which yields an empty word; npos there would
    // throw.
    const std::string word = TextToLower(line.substr(
        line.find_first_not_of(" \t") == std::string::npos ? line.size()
                                                           : line.find_first_not_of(" \t")));
    // Only the copy in word is lowered and stripped of its indent; the parser gets the line as
    // written.
    if (word.compare(0, 8, "coordsys") == 0) return line;
    // The header ends at "Data": what follows is geometry and is not searched.
    if (word.compare(0, 4, "data") == 0) break;
  }
  return std::string();
}

// Writes the message only; the caller decides whether to stop, returning -1 itself when force is
// off.
void Mismatch(const std::string& what, bool force, std::ostream& err) {
  err << (force ? "Attention : " : "") << "Systemes de coordonnees differents : " << what
      << (force ? " (--force o : traitement poursuivi)\n"
                : std::string(". Reprojetez les donnees dans un meme systeme") +
                      // The option the user needs is named where the build has it.
                      (HasOgr() ? " (--reprojeter o les reprojette a la lecture)" : "") +
                      ", ou relancez avec --force o si les coordonnees sont bien comparables.\n");
}

}  // namespace

XDeclaredSystem ReadDeclaredSystem(const std::string& path) {
  const std::string ext = TextToLower(PathExtension(path));
  if (ext == ".mif") return ParseCoordSysSystem(ReadCoordSysLine(path));
  if (ext != ".shp") return XDeclaredSystem();
  const std::string prj = FindPrj(path);
  if (prj.empty()) return XDeclaredSystem();
  std::string wkt = ReadPrefix(prj, kMaxPrjBytes);
  const std::string bom = "\xEF\xBB\xBF";
  // A UTF-8 byte order mark would stand before the first WKT keyword, so it is removed before
  // parsing.
  if (wkt.compare(0, bom.size(), bom) == 0) wkt.erase(0, bom.size());
  return ParseWktSystem(wkt);
}

int32_t ChooseRunProjection(const std::vector<std::string>& inputs, int32_t given, bool force,
                            std::ostream& out, std::ostream& err) {
  std::vector<DeclaredInput> read;
  for (const std::string& path : inputs)
    read.push_back({path, ReadDeclaredSystem(path)});
  return ChooseRunProjection(read, given, force, out, err);
}

// The inputs are compared with each other, then with the given projection; only without one do
// they choose it.
int32_t ChooseRunProjection(const std::vector<DeclaredInput>& inputs, int32_t given, bool force,
                            std::ostream& out, std::ostream& err) {
  using Declared = DeclaredInput;
  std::vector<Declared> declared;
  for (const DeclaredInput& input : inputs) {
    const std::string& path = input.path;
    const XDeclaredSystem& system = input.system;
    if (!system.Declared()) continue;
    // Such an input is left out of every comparison below and cannot choose the projection either.
    if (system.method == XSystemMethod::Unknown) {
      err << "Attention : systeme de coordonnees de " << path << " non reconnu ("
          << DescribeSystem(system) << "), non compare\n";
      continue;
    }
    declared.push_back({path, system});
  }
  // The first declared system is the reference: with inputs A, B and C, B and C are each compared
  // with A, not with each other. Under force each one that differs has its own warning.
  for (std::size_t k = 1; k < declared.size(); ++k) {
    if (SameSystem(declared.front().system, declared[k].system)) continue;
    Mismatch(declared.front().path + " est en " + DescribeSystem(declared.front().system) + ", " +
                 declared[k].path + " est en " + DescribeSystem(declared[k].system),
             force, err);
    if (!force) return -1;
  }
  // 0 is a valid index, so only a negative value means that none was given.
  if (given >= 0) {
    const XDeclaredSystem wanted = CatalogueSystem(given);
    for (const Declared& input : declared) {
      if (SameSystem(input.system, wanted)) continue;
      Mismatch(input.path + " est en " + DescribeSystem(input.system) +
                   ", la projection demandee (--proj) est " + ProjectionShortName(given),
               force, err);
      if (!force) return -1;
      // Reached under force only: one warning is enough, and the given projection is kept.
      break;
    }
    return given;
  }
  const int32_t fallback = ResolveProjectionName(kDefaultProjection);
  if (declared.empty()) return fallback;
  // When force let differing systems through, the order of the inputs matters: the first declared
  // one decides.
  const Declared& first = declared.front();
  const std::vector<int32_t> matches = MatchingCatalogueSystems(first.system);
  // Systems of one projection that differ by a datum shift write different
  // clauses: the user must say which.
  bool one_clause = !matches.empty();
  // Several matches are accepted when all write the same CoordSys clause, and the first is then
  // taken. With no match one_clause starts false and the loop does not run.
  for (const int32_t index : matches)
    one_clause = one_clause && ProjectionCoordSys(index) == ProjectionCoordSys(matches.front());
  if (!one_clause) {
    err << (force ? "Attention : " : "") << "Le systeme de coordonnees de " << first.path << " ("
        << DescribeSystem(first.system) << ") n'est pas un systeme connu sans ambiguite : "
        << "indiquez-le avec --proj"
        << (force ? " ; projection retenue : " + std::string(kDefaultProjection) : "") << "\n";
    // Under force the default is used, not the first input's system, which has no single clause to
    // write.
    return force ? fallback : -1;
  }
  out << "Projection retenue d'apres " << first.path << " : "
      << ProjectionShortName(matches.front()) << " (EPSG:" << ProjectionEpsgCode(matches.front())
      << ")\n";
  return matches.front();
}
