/*
 * Runs tasks through a window whose slots before next_unclaimed_ are claimed and the rest waiting.
 * The mutex guards the window but is released during each Move, so tasks may finish in any order.
 * TakeOldest pops only a moved front, which keeps input order.
 */
#include "mover/MovePipeline.h"

#include <utility>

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
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    window_.push_back(Slot{std::move(task), false, false});
  }
  work_ready_.notify_one();
}

std::size_t MovePipeline::Pending() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return window_.size();
}

void MovePipeline::WorkerLoop(MoveWorker* worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stop_ || next_unclaimed_ < window_.size(); });
    // Stop wins over waiting tasks: those still unclaimed are dropped unmoved.
    if (stop_) return;
    Slot& slot = window_[next_unclaimed_++];
    slot.claimed = true;
    lock.unlock();
    worker->Move(*slot.task);
    lock.lock();
    slot.moved = true;
    task_moved_.notify_all();
  }
}

std::unique_ptr<MoveTask> MovePipeline::TakeOldest() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (window_.empty()) return nullptr;
  // While the oldest is not moved, this thread moves the first task nobody
  // has started (the oldest itself when it waits) rather than sit idle.
  while (!window_.front().moved) {
    if (next_unclaimed_ < window_.size()) {
      Slot& slot = window_[next_unclaimed_++];
      slot.claimed = true;
      lock.unlock();
      workers_.front()->Move(*slot.task);
      lock.lock();
      slot.moved = true;
      continue;
    }
    // Every slot is claimed here, so a worker thread has the front.
    task_moved_.wait(lock, [this] { return window_.front().moved; });
  }
  std::unique_ptr<MoveTask> task = std::move(window_.front().task);
  window_.pop_front();
  // The pop shifts every index down: 3 claimed of 5 slots become 2 of 4.
  --next_unclaimed_;
  return task;
}
