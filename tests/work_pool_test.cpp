// The worker pool under load: every job runs exactly once whatever the
// number of workers, waiting for idle sees every job's writes, and a pool
// destroyed with jobs still queued runs them all before it goes. The thread
// sanitizer stage (scripts/tsan.sh) runs these too, where a missing lock
// shows as a data race even when the counts come out right.
#include "platform/sdl/work_pool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace wm {
namespace {

/// A gate jobs wait at until the test opens it, so that jobs pile up
/// behind a worker that is busy.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

TEST(WorkPool, EveryJobRunsOnceAndWaitIdleSeesWhatItWrote) {
  constexpr int kJobs = 2000;
  for (int threads : {0, 1, 3, WorkPool::kMaxThreads}) {
    SCOPED_TRACE(threads);
    // Plain ints, one per job: only the pool's own locking orders the
    // workers' writes before the reads after WaitIdle.
    std::vector<int> runs(kJobs, 0);
    WorkPool pool(threads);
    EXPECT_EQ(pool.threads(), threads);
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < kJobs; ++i) pool.Submit([&runs, i] { ++runs[i]; });
      pool.WaitIdle();
      for (int i = 0; i < kJobs; ++i) {
        if (runs[i] != round + 1) {
          ADD_FAILURE() << "job " << i << " ran " << runs[i] << " times after round " << round;
          break;
        }
      }
    }
  }
}

TEST(WorkPool, DestroyedWithJobsQueuedRunsThemAllAndFreesWhatTheyHeld) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    constexpr int kJobs = 300;
    std::vector<int> runs(kJobs, 0);
    auto held = std::make_shared<int>(7);
    Gate gate;
    {
      WorkPool pool(threads);
      // Every worker stuck in a job, so the rest wait in the queue.
      for (int i = 0; i < threads; ++i) pool.Submit([&gate] { gate.Wait(); });
      for (int i = 0; i < kJobs; ++i) pool.Submit([&runs, i, held] { runs[i] += *held; });
      gate.Open();
    }
    for (int i = 0; i < kJobs; ++i) {
      if (runs[i] != 7) {
        ADD_FAILURE() << "job " << i << " gave " << runs[i];
        break;
      }
    }
    EXPECT_EQ(held.use_count(), 1) << "a job's captures outlived the pool";
  }
}

TEST(WorkPool, JobsSubmittedWhileOthersRunAreNotLost) {
  // Workers start lazily, as jobs find none idle: submit in bursts while the
  // first ones still run, so workers are made and woken at every stage.
  constexpr int kBursts = 50, kPerBurst = 40;
  std::vector<int> runs(kBursts * kPerBurst, 0);
  WorkPool pool(WorkPool::kMaxThreads);
  for (int b = 0; b < kBursts; ++b) {
    for (int i = 0; i < kPerBurst; ++i) {
      const int k = b * kPerBurst + i;
      pool.Submit([&runs, k] {
        volatile int spin = 0;
        for (int s = 0; s < 200 * (k % 7); ++s) spin = spin + 1;
        ++runs[k];
      });
    }
    if (b % 10 == 9) pool.WaitIdle();
  }
  pool.WaitIdle();
  int total = 0;
  for (int r : runs) total += r;
  EXPECT_EQ(total, kBursts * kPerBurst);
}

}  // namespace
}  // namespace wm
