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
// meanwhile. Until the oldest task is moved, the caller moves the first
// task nobody has started with its own worker, so that n workers keep n
// threads busy and one worker moves everything on the caller's thread alone.
class MovePipeline {
 public:
  // workers[0] is the caller's; each other worker gets a thread of its own.
  explicit MovePipeline(std::vector<std::unique_ptr<MoveWorker>> workers);
  ~MovePipeline();  // stops the threads once their current task is moved
  MovePipeline(const MovePipeline&) = delete;
  MovePipeline& operator=(const MovePipeline&) = delete;

  void Submit(std::unique_ptr<MoveTask> task);
  // The oldest task submitted and not taken, moved; null when there is none.
  std::unique_ptr<MoveTask> TakeOldest();
  // Tasks submitted and not taken yet.
  std::size_t Pending() const;

 private:
  struct Slot {
    std::unique_ptr<MoveTask> task;
    bool claimed = false;  // a thread is moving it or has moved it
    bool moved = false;
  };

  void WorkerLoop(MoveWorker* worker);

  std::vector<std::unique_ptr<MoveWorker>> workers_;
  std::vector<std::thread> threads_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;  // a task waits, or stop
  std::condition_variable task_moved_;
  // In input order. Slots are never moved while a thread works on them:
  // std::deque keeps its elements in place when its ends change.
  std::deque<Slot> window_;
  std::size_t next_unclaimed_ = 0;  // index in window_ of the first slot to hand out
  bool stop_ = false;
};
