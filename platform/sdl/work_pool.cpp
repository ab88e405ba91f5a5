/*
 * Runs jobs on threads started on demand, taking them from the queue in the order submitted.
 * Submit, the workers and WaitIdle share the queue and counters under one mutex, which is released
 * while a job runs. The destructor lets the workers empty the queue before it joins them.
 */
#include "platform/sdl/work_pool.h"

#include <algorithm>

namespace wm {

int WorkPool::DefaultThreads() {
#ifdef WM_NO_THREADS
  return 0;
#else
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may report 0 when it cannot tell; that still gives one worker.
  return std::clamp(static_cast<int>(cores), 1, kMaxThreads);
#endif
}

WorkPool::WorkPool(int threads) {
#ifdef WM_NO_THREADS
  (void)threads;
  threads_ = 0;
#else
  threads_ = std::clamp(threads, 0, kMaxThreads);
#endif
}

WorkPool::~WorkPool() {
#ifndef WM_NO_THREADS
  {
    // Set under the lock, so a worker about to sleep cannot miss the wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
#endif
}

void WorkPool::Submit(std::function<void()> job) {
#ifndef WM_NO_THREADS
  if (threads_ > 0) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(job));
      // A notified worker counts as waiting until it has the lock again, hence the comparison with
      // the queue's length: one waiting and two queued starts another thread.
      if (waiting_ < queue_.size() && workers_.size() < static_cast<size_t>(threads_))
        workers_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
    return;
  }
#endif
  job();
}

void WorkPool::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void WorkPool::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++waiting_;
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    --waiting_;
    if (queue_.empty()) return;  // stopping, nothing left to do
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    job();
    job = nullptr;  // what it held goes before the pool counts it done
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) idle_.notify_all();
  }
}

}  // namespace wm
