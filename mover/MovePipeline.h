// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "mover/MoveTask.h"
#include "mover/MoveWorker.h"

// Moves features on several threads and hands them back in input order. The
// caller (the thread that reads and writes the files) submits tasks in input
// order and takes the oldest back; the worker threads move the others
// meanwhile. Tasks go to the threads in batches of consecutive tasks, so
// that a thread takes the lock once per batch rather than once per feature
// (most features take microseconds). Until the oldest task is moved, the
// caller moves the first batch nobody has started with its own worker, so
// that n workers keep n threads busy and one worker moves everything on the
// caller's thread alone.
class MovePipeline {
 public:
  // workers[0] is the caller's; each other worker gets a thread of its own.
  explicit MovePipeline(std::vector<std::unique_ptr<MoveWorker>> workers);
  ~MovePipeline();  // stops the threads once their current batch is moved
  MovePipeline(const MovePipeline&) = delete;
  MovePipeline& operator=(const MovePipeline&) = delete;

  void Submit(std::unique_ptr<MoveTask> task);
  // The oldest task submitted and not taken, moved; null when there is none.
  std::unique_ptr<MoveTask> TakeOldest();
  // Tasks submitted and not taken yet.
  std::size_t Pending() const;
  // True when enough batches wait to keep every thread busy: the caller
  // takes the oldest before submitting more, which bounds the memory.
  bool Full() const;

 private:
  struct Slot {
    std::vector<std::unique_ptr<MoveTask>> tasks;  // consecutive, in input order
    bool moved = false;
  };

  void WorkerLoop(MoveWorker* worker);
  // Hands the open batch to the threads.
  void Publish();
  static void MoveBatch(MoveWorker& worker, Slot& slot);

  std::vector<std::unique_ptr<MoveWorker>> workers_;
  std::vector<std::thread> threads_;
  // The caller's alone: the batch being filled, its vertex count, and the
  // moved tasks of the last batch taken, oldest first.
  std::vector<std::unique_ptr<MoveTask>> open_;
  std::size_t open_points_ = 0;
  std::deque<std::unique_ptr<MoveTask>> ready_;

  mutable std::mutex mutex_;
  std::condition_variable work_ready_;  // a batch waits, or stop
  std::condition_variable batch_moved_;
  // In input order. Slots are never moved while a thread works on them:
  // std::deque keeps its elements in place when its ends change.
  std::deque<Slot> window_;
  std::size_t next_unclaimed_ = 0;  // index in window_ of the first slot to hand out
  std::size_t window_tasks_ = 0;    // tasks in window_
  bool stop_ = false;
};
