// SPDX-License-Identifier: MIT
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
  in.seekg(static_cast<std::streamoff>(pos));
}

XFileStream* XFile::Access() {
  if (stream_ == nullptr || !stream_->good()) {
    if (!XFileManager::Global().Open(*this)) return nullptr;
    if (stream_ == nullptr) return nullptr;
  }
  return stream_;
}
