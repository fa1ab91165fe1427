// SPDX-License-Identifier: MIT
#include "xgeo/core/XFileManager.h"

#include <algorithm>

#include "xgeo/core/XFile.h"

XFileManager::XFileManager() : holder_(kCapacity, nullptr) {
  pool_.reserve(kCapacity);
  for (uint32_t i = 0; i < kCapacity; ++i)
    pool_.push_back(std::make_unique<XFileStream>());
}

XFileManager::~XFileManager() {
  // Files that outlive the manager must not point at freed streams.
  for (XFile* file : holder_) {
    if (file != nullptr) file->stream_ = nullptr;
  }
}

XFileManager& XFileManager::Global() {
  static XFileManager manager;
  return manager;
}

void XFileManager::CloseStream(XFileStream& stream) {
  if (stream.is_open()) stream.close();  // a failed close sets failbit itself
}

bool XFileManager::Open(XFile& file) {
  XFileStream* stream = file.stream_;
  if (stream != nullptr) {
    file.NoteStreamState();
    CloseStream(*stream);
  } else {
    if (open_list_.size() >= kCapacity) EvictOldest();
    std::size_t slot = 0;
    while (slot < kCapacity && holder_[slot] != nullptr)
      ++slot;
    if (slot == kCapacity) return false;
    holder_[slot] = &file;
    stream = pool_[slot].get();
    file.stream_ = stream;
  }
  stream->clear();
  stream->set_hold_limit(file.hold_limit_);
  stream->open(file.path_, file.mode_ | std::ios::in);
  if (stream->is_open()) {
    stream->clear();
    file.NoteOpened();
  } else {
    stream->setstate(std::ios::failbit);
  }
  // One entry per open, even a failed one or a reopen: eviction follows the
  // order of opens, not of reads.
  open_list_.push_front(&file);
  return stream->good();
}

void XFileManager::EvictOldest() {
  while (!open_list_.empty()) {
    XFile* file = open_list_.back();
    open_list_.pop_back();
    XFileStream* stream = file->stream_;
    if (stream == nullptr) continue;
    file->NoteStreamState();
    CloseStream(*stream);
    for (std::size_t i = 0; i < kCapacity; ++i) {
      if (pool_[i].get() == stream) holder_[i] = nullptr;
    }
    file->stream_ = nullptr;
    return;
  }
}

void XFileManager::Release(XFile& file) {
  if (file.stream_ != nullptr) {
    file.NoteStreamState();
    CloseStream(*file.stream_);
    file.stream_->clear();
    for (std::size_t i = 0; i < kCapacity; ++i) {
      if (holder_[i] == &file) holder_[i] = nullptr;
    }
    file.stream_ = nullptr;
  }
  open_list_.remove(&file);
}

std::size_t XFileManager::EntriesOf(const XFile& file) const {
  return static_cast<std::size_t>(std::count(open_list_.begin(), open_list_.end(), &file));
}

std::size_t XFileManager::StreamsInUse() const {
  return static_cast<std::size_t>(
      std::count_if(holder_.begin(), holder_.end(), [](const XFile* f) { return f != nullptr; }));
}

namespace {
// The pool exists before main runs, as every program expects.
[[maybe_unused]] const XFileManager& startup_manager = XFileManager::Global();
}  // namespace
