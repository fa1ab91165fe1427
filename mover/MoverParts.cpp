// SPDX-License-Identifier: MIT
#include "mover/MoverParts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include "common/OutputFile.h"
#include "common/RunLock.h"
#include "common/SvgPicture.h"
#include "mover/MoverLog.h"
#include "xgeo/core/XText.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMergeFailure = -1;
// A header longer than this is not one of ours: the merge stops rather than
// hold an unbounded file in memory.
constexpr std::size_t kMaxHeaderBytes = 16u << 20;
constexpr std::size_t kCopyChunk = 1u << 20;
// Most parts a run may be cut into: beyond, the figure is a typing error.
constexpr unsigned kMaxCount = 100000;
constexpr const char* kPartialTag = ".partiel";

bool ParseCount(const std::string& text, unsigned& value) {
  if (text.empty() || text.size() > 6) return false;
  unsigned v = 0;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    v = 10 * v + static_cast<unsigned>(c - '0');
  }
  if (v == 0 || v > kMaxCount) return false;
  value = v;
  return true;
}

// How the parts of a file join: the header of part 1 (its first lines, up
// to and including the line that ends it), then what follows the header of
// every part. A check layer's features are joined the same way, between
// its head and its end.
enum class FileKind { kMif, kLog, kRows, kCheckLayer, kUnknown };

// What closes a check layer with features, and one without.
constexpr std::string_view kLayerEnd = "\r\n]\r\n}\r\n";
constexpr std::string_view kEmptyLayerEnd = "]\r\n}\r\n";
constexpr std::string_view kFeatureSeparator = ",\r\n";

FileKind KindOf(const fs::path& name) {
  const std::string ext = TextToLower(name.extension().string());
  if (ext == ".mif") return FileKind::kMif;
  if (ext == ".csv") return FileKind::kLog;
  if (ext == ".mid") return FileKind::kRows;
  if (ext == ".geojson") return FileKind::kCheckLayer;
  return FileKind::kUnknown;
}

// The line without its end (CR LF, LF or CR).
std::string LineText(const std::string& line) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

// Whether the line ends the header of a file of this kind, given the lines
// read before it.
bool EndsHeader(FileKind kind, const std::string& line, std::size_t lines_before) {
  switch (kind) {
    case FileKind::kMif:
      return TextToLower(LineText(line)) == "data";
    case FileKind::kLog:
      // The version line and the column names.
      return lines_before == 1;
    case FileKind::kCheckLayer:
      return LineText(line) == "\"features\": [";
    default:
      return false;
  }
}

// Reads the header of an open part; false when it is longer than any of ours.
// A MIF without objects has no DATA line: the whole file is its header.
bool ReadHeader(std::istream& in, FileKind kind, std::string& header) {
  header.clear();
  if (kind == FileKind::kRows) return true;
  std::string line;
  for (std::size_t n = 0;; ++n) {
    line.clear();
    char c = 0;
    while (in.get(c)) {
      line.push_back(c);
      if (c == '\n') break;
      if (line.size() > kMaxHeaderBytes) return false;
    }
    header += line;
    if (header.size() > kMaxHeaderBytes) return false;
    if (line.empty() || EndsHeader(kind, line, n)) return true;
  }
}

bool CopyRest(std::istream& in, std::ostream& out) {
  std::vector<char> buffer(kCopyChunk);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize got = in.gcount();
    if (got > 0) out.write(buffer.data(), got);
    if (!out) return false;
  }
  return in.eof();
}

bool HasPartialFile(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().find(kPartialTag) != std::string::npos) return true;
  }
  return false;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A part's picture stays in its folder: its vectors are thinned and
// exaggerated by a factor chosen from all of them, which the parts' pictures
// cannot give back.
bool IsPartPicture(const fs::path& name) {
  return EndsWith(name.string(), SvgPicture::PathFor(""));
}

bool HasPicture(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsPartPicture(it->path().filename())) return true;
  }
  return false;
}

std::vector<fs::path> FilesOf(const fs::path& folder) {
  std::vector<fs::path> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && !IsPartPicture(it->path().filename()))
      names.push_back(it->path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Copies the features of a check layer (what lies between its head, already
// read, and its end) to out, after a separator when features came before.
// False when the part does not end as a layer does.
bool CopyFeatures(std::istream& in, std::ostream& out, bool& any) {
  if (!in) return false;
  const std::streamoff start = in.tellg();
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg() - start;
  // Whether the part is exactly end, or ends with it after something.
  const auto ends_with = [&](std::string_view end, bool alone) {
    const auto length = static_cast<std::streamoff>(end.size());
    if (alone ? size != length : size <= length) return false;
    std::string tail(end.size(), '\0');
    in.seekg(start + size - length);
    return static_cast<bool>(in.read(&tail[0], length)) && tail == end;
  };
  if (ends_with(kEmptyLayerEnd, true)) return true;
  if (!ends_with(kLayerEnd, false)) return false;
  if (any) out << kFeatureSeparator;
  any = true;
  in.seekg(start);
  std::vector<char> buffer(kCopyChunk);
  for (std::streamoff left = size - static_cast<std::streamoff>(kLayerEnd.size()); left > 0;) {
    const std::streamoff chunk = std::min<std::streamoff>(left, kCopyChunk);
    if (!in.read(buffer.data(), chunk)) return false;
    out.write(buffer.data(), chunk);
    left -= chunk;
  }
  return static_cast<bool>(out);
}

// Joins one file of every part into out; false with the reason on err.
bool MergeFile(const std::vector<fs::path>& parts, const fs::path& name, OutputFile& out,
               std::ostream& err) {
  const FileKind kind = KindOf(name);
  std::string first_header;
  std::string header;
  bool any_feature = false;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const fs::path path = parts[k] / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      err << "Fusion impossible : " << path.string() << " absent\n";
      return false;
    }
    if (!ReadHeader(in, kind, header)) {
      err << "Fusion impossible : entete illisible dans " << path.string() << "\n";
      return false;
    }
    if (k == 0) {
      first_header = header;
      out.Stream() << header;
    } else if (header != first_header) {
      err << "Fusion impossible : l'entete de " << path.string()
          << " differe de celui de la partie 1\n";
      return false;
    }
    if (kind == FileKind::kCheckLayer) {
      if (!CopyFeatures(in, out.Stream(), any_feature)) {
        err << "Fusion impossible : " << path.string() << " ne finit pas comme une couche de "
            << "controle\n";
        return false;
      }
    } else if (!CopyRest(in, out.Stream())) {
      err << "Fusion impossible : lecture de " << path.string() << " ou ecriture de "
          << out.FinalPath() << " interrompue\n";
      return false;
    }
    if (!out.Flush()) return false;
  }
  if (kind == FileKind::kCheckLayer) out.Stream() << (any_feature ? kLayerEnd : kEmptyLayerEnd);
  return out.Flush();
}

}  // namespace

FeatureSlice PartSlice(std::size_t size, unsigned part, unsigned count) {
  if (count <= 1 || part < 1 || part > count) return {0, size};
  const auto at = [&](unsigned k) {
    return static_cast<std::size_t>(static_cast<std::uint64_t>(size) * k / count);
  };
  return {at(part - 1), at(part)};
}

std::string OutputFolder(const std::string& output_directory, unsigned part, unsigned count) {
  if (count <= 1) return output_directory;
  return output_directory + "/partie_" + std::to_string(part) + "_sur_" + std::to_string(count);
}

bool ParsePart(const std::string& text, unsigned& part, unsigned& count) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  unsigned k = 0;
  unsigned n = 0;
  if (!ParseCount(text.substr(0, slash), k) || !ParseCount(text.substr(slash + 1), n) || k > n)
    return false;
  part = k;
  count = n;
  return true;
}

bool ParsePartCount(const std::string& text, unsigned& count) {
  return ParseCount(text, count);
}

int MergeParts(const std::string& output_directory, unsigned count, std::ostream& out,
               std::ostream& err) {
  OutputFile::StartRun();
  std::vector<fs::path> parts;
  for (unsigned k = 1; k <= count; ++k) {
    const fs::path folder = OutputFolder(output_directory, k, count);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      err << "Fusion impossible : partie " << k << " sur " << count << " absente ("
          << folder.string() << ")\n";
      return kMergeFailure;
    }
    if (HasPartialFile(folder)) {
      err << "Fusion impossible : la partie " << k << " sur " << count
          << " est incomplete (fichiers .partiel dans " << folder.string() << ")\n";
      return kMergeFailure;
    }
    parts.push_back(folder);
  }
  const std::vector<fs::path> names = FilesOf(parts.front());
  for (std::size_t k = 1; k < parts.size(); ++k) {
    if (FilesOf(parts[k]) != names) {
      err << "Fusion impossible : les fichiers de " << parts[k].string() << " ne sont pas ceux de "
          << parts.front().string() << "\n";
      return kMergeFailure;
    }
  }
  if (names.empty()) {
    err << "Fusion impossible : aucun fichier dans " << parts.front().string() << "\n";
    return kMergeFailure;
  }
  // The merged files are the folder's outputs, as a whole run's are.
  RunLock lock;
  if (!lock.Take(RunLock::PathFor(MoverLockBase(output_directory)), err)) return kMergeFailure;
  std::vector<std::unique_ptr<OutputFile>> outputs;
  for (const fs::path& name : names) {
    if (KindOf(name) == FileKind::kUnknown) {
      err << "Fusion impossible : type de fichier inconnu " << name.string() << "\n";
      return kMergeFailure;
    }
    outputs.push_back(std::make_unique<OutputFile>());
    OutputFile& file = *outputs.back();
    const std::string final_path = (fs::path(output_directory) / name).string();
    if (!file.Open(final_path)) {
      err << "Creation impossible de " << final_path << "\n";
      return kMergeFailure;
    }
    if (!MergeFile(parts, name, file, err)) {
      if (!file.Good()) err << "Ecriture impossible de " << final_path << "\n";
      return kMergeFailure;
    }
  }
  std::vector<OutputFile*> files;
  for (const auto& file : outputs)
    files.push_back(file.get());
  const std::string failed = CommitOutputs(files);
  if (!failed.empty()) {
    err << "Ecriture impossible de " << failed << "\n";
    return kMergeFailure;
  }
  out << "Fusion de " << count << " parties : " << names.size() << " fichiers ecrits dans "
      << output_directory << "\n";
  if (HasPicture(parts.front()))
    out << "Les images de controle (" << SvgPicture::PathFor("*") << ") restent une par partie, "
        << "dans le dossier de chacune\n";
  return 0;
}
