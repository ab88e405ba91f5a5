#pragma once
// A small pool of worker threads for jobs that share nothing but what they
// are given (rasterising art). With no workers, or in a build without
// threads (WM_NO_THREADS, set for a web build without pthreads), each job
// runs at once on the caller's thread, in the order given: what a job makes
// must not depend on where it runs.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__) && !defined(WM_NO_THREADS)
#define WM_NO_THREADS 1
#endif
#ifndef WM_NO_THREADS
#include <thread>
#endif

namespace wm {

class WorkPool {
 public:
  /// Never more workers than this, however many cores: each one holds a
  /// picture being made, and memory matters more than the last few percent.
  static constexpr int kMaxThreads = 8;

  /// The number of workers for this machine: its cores, at most kMaxThreads;
  /// 0 in a build without threads.
  static int DefaultThreads();

  /// `threads` workers (clamped to 0..kMaxThreads, and to 0 without
  /// threads); they start with the first job that finds none idle.
  explicit WorkPool(int threads);
  /// Waits for every job to finish.
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  /// Runs `job` on a worker, or here and now when there are none.
  void Submit(std::function<void()> job);
  /// Returns once every job submitted so far has finished.
  void WaitIdle();
  int threads() const { return threads_; }

 private:
  void Work();

  int threads_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  size_t running_ = 0;
  size_t waiting_ = 0;  // workers waiting for a job
  bool stop_ = false;
#ifndef WM_NO_THREADS
  std::vector<std::thread> workers_;
#endif
};

}  // namespace wm
