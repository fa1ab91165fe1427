#include "xgeo/core/XFile.h"

#include "xgeo/core/XFileManager.h"

XFile::~XFile() {
  Close();
}

void XFile::SetPath(const std::string& path, std::ios::openmode mode) {
  path_ = path;
  mode_ = mode | std::ios::in;
}

void XFile::Close() {
  XFileManager::Global().Release(*this);
}

void XFile::SeekTo(std::istream& in, uint64_t pos) {
  if (in.good()) {
    const std::streamoff cur = in.tellg();
    if (cur >= 0 && pos >= static_cast<uint64_t>(cur)) {
      const uint64_t ahead = pos - static_cast<uint64_t>(cur);
      const std::streamsize buffered = in.rdbuf()->in_avail();
      if (buffered > 0 && ahead <= static_cast<uint64_t>(buffered)) {
        in.ignore(static_cast<std::streamsize>(ahead));
        return;
      }
    }
  }
  in.seekg(static_cast<std::streamoff>(pos));
}

std::ifstream* XFile::Access() {
  if (stream_ == nullptr || !stream_->good()) {
    if (!XFileManager::Global().Open(*this)) return nullptr;
    if (stream_ == nullptr) return nullptr;
  }
  return stream_;
}
