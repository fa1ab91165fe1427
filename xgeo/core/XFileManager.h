// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "xgeo/core/XFileStream.h"

class XFile;

// Pool of input streams shared by every XFile of the process. The number of
// files open at once never exceeds the capacity, however many maps are loaded:
// a file that needs a stream when the pool is exhausted takes the stream of
// the file behind the oldest entry of the open list.
class XFileManager {
 public:
  static constexpr uint32_t kCapacity = 128;

  XFileManager();
  virtual ~XFileManager();
  XFileManager(const XFileManager&) = delete;
  XFileManager& operator=(const XFileManager&) = delete;

  // The process-wide manager.
  static XFileManager& Global();

  // Opens or reopens the file on a pool stream (reopening restarts at offset
  // 0). True when the stream ends up in good state.
  [[nodiscard]] bool Open(XFile& file);

  // Closes the file's stream if it holds one, gives it back to the pool and
  // removes every open-list entry of the file.
  void Release(XFile& file);

  uint32_t Capacity() const { return kCapacity; }
  // Entries of the open list (one per open, successful or not).
  std::size_t EntryCount() const { return open_list_.size(); }
  // Entries of the open list that name this file.
  std::size_t EntriesOf(const XFile& file) const;
  // Files currently holding a pool stream.
  std::size_t StreamsInUse() const;

 private:
  void EvictOldest();
  static void CloseStream(XFileStream& stream);

  std::list<XFile*> open_list_;  // not owned; newest entry at the front
  std::vector<std::unique_ptr<XFileStream>> pool_;
  std::vector<XFile*> holder_;  // not owned; the file attached to each pool stream, or null
};
