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
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::thread::id opener = std::this_thread::get_id();
  XFileStream* stream = file.stream_;
  if (stream != nullptr) {
    file.NoteStreamState();
    CloseStream(*stream);
  } else {
    if (open_list_.size() >= kCapacity) EvictOldest(opener);
    const std::size_t slot = FreeSlot();
    holder_[slot] = &file;
    stream = pool_[slot].get();
    file.stream_ = stream;
  }
  file.opener_ = opener;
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

std::size_t XFileManager::FreeSlot() {
  for (std::size_t slot = 0; slot < holder_.size(); ++slot) {
    if (holder_[slot] == nullptr) return slot;
  }
  // Every stream is held by files of other threads, which may be reading
  // them: one more is lent, never taken from under them.
  pool_.push_back(std::make_unique<XFileStream>());
  holder_.push_back(nullptr);
  return holder_.size() - 1;
}

// The oldest entry of a file that the opening thread opened last gives up its
// stream; entries of files without a stream go on the way.
void XFileManager::EvictOldest(std::thread::id opener) {
  for (auto it = open_list_.end(); it != open_list_.begin();) {
    --it;
    XFile* file = *it;
    XFileStream* stream = file->stream_;
    if (stream == nullptr) {
      it = open_list_.erase(it);
      continue;
    }
    if (file->opener_ != opener) continue;
    open_list_.erase(it);
    file->NoteStreamState();
    CloseStream(*stream);
    for (std::size_t i = 0; i < holder_.size(); ++i) {
      if (pool_[i].get() == stream) holder_[i] = nullptr;
    }
    file->stream_ = nullptr;
    return;
  }
}

void XFileManager::Release(XFile& file) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (file.stream_ != nullptr) {
    file.NoteStreamState();
    CloseStream(*file.stream_);
    file.stream_->clear();
    for (std::size_t i = 0; i < holder_.size(); ++i) {
      if (holder_[i] == &file) holder_[i] = nullptr;
    }
    file.stream_ = nullptr;
  }
  open_list_.remove(&file);
}

std::size_t XFileManager::EntriesOf(const XFile& file) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(std::count(open_list_.begin(), open_list_.end(), &file));
}

std::size_t XFileManager::EntryCount() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return open_list_.size();
}

std::size_t XFileManager::PoolSize() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return pool_.size();
}

std::size_t XFileManager::StreamsInUse() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(holder_.begin(), holder_.end(), [](const XFile* f) { return f != nullptr; }));
}

namespace {
// The pool exists before main runs, as every program expects.
[[maybe_unused]] const XFileManager& startup_manager = XFileManager::Global();
}  // namespace
