#pragma once
// Frame tasks: C++20 coroutines owned by a component.
//
//   Task FadeObjectOut(SceneObject* overlay) {
//     while (...) { ...; co_await NextFrame{}; }
//   }
//   StartTask(FadeObjectOut(overlay));   // first step runs at once
//
// A task resumes once per frame (NextFrame) or after summed frame times reach
// a number of seconds (WaitSeconds). It is ended — its coroutine frame
// destroyed, never resumed again — when its component's object is deactivated
// or destroyed, or when the component calls StopAllTasks(). So a task never
// touches a component that no longer exists.
#include <exception>
#include <utility>

#include "platform/std_compat.h"

namespace wm {

class Task {
 public:
  struct promise_type {
    float waitSeconds = 0;  // seconds still to wait; 0 means "next frame"
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine over to the engine's scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// co_await NextFrame{}: resume in the next frame's task step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept { h.promise().waitSeconds = 0; }
  void await_resume() const noexcept {}
};

/// co_await WaitSeconds{0.5f}: resume in the first frame in which the frame
/// times summed since the wait began reach `seconds`.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
  void await_resume() const noexcept {}
};

}  // namespace wm
