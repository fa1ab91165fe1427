// SPDX-License-Identifier: MIT
#include "xgeo/core/XFile.h"

#include "xgeo/core/XFileManager.h"

XFile::~XFile() {
  Close();
}

void XFile::SetPath(const std::string& path, std::ios::openmode mode) {
  path_ = path;
  mode_ = mode | std::ios::in;
  opened_ = false;
  changed_ = false;
}

void XFile::NoteStreamState() {
  if (stream_ != nullptr && stream_->changed()) changed_ = true;
}

// A file evicted from the pool and opened again must be the file first read:
// the offsets its reader kept describe that one.
void XFile::NoteOpened() {
  if (stream_ == nullptr || !stream_->is_open()) return;
  const XFileIdentity& now = stream_->identity();
  if (!opened_) {
    first_opened_ = now;
    opened_ = true;
  } else if (now != first_opened_) {
    changed_ = true;
  }
}

void XFile::Close() {
  XFileManager::Global().Release(*this);
}

void XFile::SeekTo(std::istream& in, uint64_t pos) {
  in.seekg(static_cast<std::streamoff>(pos));
}

XFileStream* XFile::Access() {
  if (Changed()) return nullptr;
  if (stream_ == nullptr || !stream_->good()) {
    if (!XFileManager::Global().Open(*this)) return nullptr;
    if (stream_ == nullptr || changed_) return nullptr;
  }
  return stream_;
}
