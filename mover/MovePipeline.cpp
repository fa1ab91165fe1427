// SPDX-License-Identifier: MIT
#include "mover/MovePipeline.h"

#include <utility>

namespace {

// A batch closes at this many features or vertices, whichever comes first:
// enough work to make the lock's cost small, little enough that the threads
// share a small layer.
constexpr std::size_t kBatchTasks = 32;
constexpr std::size_t kBatchPoints = 2048;
// Batches waiting per thread: enough to keep the threads busy while the
// oldest is written, few enough to bound the memory.
constexpr std::size_t kBatchesPerThread = 4;

}  // namespace

MovePipeline::MovePipeline(std::vector<std::unique_ptr<MoveWorker>> workers)
    : workers_(std::move(workers)) {
  for (std::size_t w = 1; w < workers_.size(); ++w)
    threads_.emplace_back(&MovePipeline::WorkerLoop, this, workers_[w].get());
}

MovePipeline::~MovePipeline() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so a worker about to sleep cannot miss it.
    stop_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& t : threads_)
    t.join();
}

void MovePipeline::Submit(std::unique_ptr<MoveTask> task) {
  open_points_ += task->points.size();
  open_.push_back(std::move(task));
  if (open_.size() >= kBatchTasks || open_points_ >= kBatchPoints) Publish();
}

void MovePipeline::Publish() {
  if (open_.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    window_tasks_ += open_.size();
    window_.push_back(Slot{std::move(open_), false});
  }
  open_.clear();
  open_points_ = 0;
  work_ready_.notify_one();
}

std::size_t MovePipeline::Pending() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return ready_.size() + window_tasks_ + open_.size();
}

bool MovePipeline::Full() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return window_.size() >= kBatchesPerThread * workers_.size();
}

void MovePipeline::MoveBatch(MoveWorker& worker, Slot& slot) {
  for (const std::unique_ptr<MoveTask>& task : slot.tasks)
    worker.Move(*task);
}

void MovePipeline::WorkerLoop(MoveWorker* worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stop_ || next_unclaimed_ < window_.size(); });
    if (stop_) return;
    Slot& slot = window_[next_unclaimed_++];
    lock.unlock();
    MoveBatch(*worker, slot);
    lock.lock();
    slot.moved = true;
    if (&slot == &window_.front()) batch_moved_.notify_all();
  }
}

std::unique_ptr<MoveTask> MovePipeline::TakeOldest() {
  if (ready_.empty()) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (window_.empty()) {
      lock.unlock();
      Publish();
      lock.lock();
      if (window_.empty()) return nullptr;
    }
    // While the oldest is not moved, this thread moves the first batch
    // nobody has started rather than sit idle: any batch when it is the
    // only thread or moves as much as the others (two threads), only the
    // oldest itself otherwise, so that reading and writing, which no other
    // thread can do, wait for one batch at most.
    const bool helps = workers_.size() <= 2;
    while (!window_.front().moved) {
      if (next_unclaimed_ < window_.size() && (helps || next_unclaimed_ == 0)) {
        Slot& slot = window_[next_unclaimed_++];
        lock.unlock();
        MoveBatch(*workers_.front(), slot);
        lock.lock();
        slot.moved = true;
        continue;
      }
      batch_moved_.wait(lock, [this] { return window_.front().moved; });
    }
    for (std::unique_ptr<MoveTask>& task : window_.front().tasks)
      ready_.push_back(std::move(task));
    window_tasks_ -= ready_.size();
    window_.pop_front();
    --next_unclaimed_;
  }
  std::unique_ptr<MoveTask> task = std::move(ready_.front());
  ready_.pop_front();
  return task;
}
