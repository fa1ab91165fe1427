// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "xgeo/core/XFileStream.h"

class XFile;

// Pool of input streams shared by every XFile of the process. The number of
// files open at once never exceeds the capacity, however many maps are loaded:
// a file that needs a stream when the pool is exhausted takes the stream of
// the file behind the oldest entry of the open list.
//
// Threads may open and read files at once, each file read by one thread at
// a time (the inputs of a run opened side by side): the pool's bookkeeping is
// locked, and a file only ever gives up its stream to a file of the thread
// that last opened it, never in the middle of another thread's read. A
// thread that needs a stream while every stream is held by other threads'
// files is lent one beyond the capacity, which it gives up at its next open:
// at most one more stream per such thread.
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
  // Streams the pool holds, in use or not: the capacity, and any lent.
  std::size_t PoolSize() const;
  // Entries of the open list (one per open, successful or not).
  std::size_t EntryCount() const;
  // Entries of the open list that name this file.
  std::size_t EntriesOf(const XFile& file) const;
  // Files currently holding a pool stream.
  std::size_t StreamsInUse() const;

 private:
  void EvictOldest(std::thread::id opener);
  std::size_t FreeSlot();
  static void CloseStream(XFileStream& stream);

  mutable std::mutex mutex_;     // guards everything below, and every file's stream_ and opener_
  std::list<XFile*> open_list_;  // not owned; newest entry at the front
  std::vector<std::unique_ptr<XFileStream>> pool_;
  std::vector<XFile*> holder_;  // not owned; the file attached to each pool stream, or null
};
