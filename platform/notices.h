#pragma once
// Messages the game must tell the player on screen (a save that failed, no
// folder to keep progress in, a link no browser opened). Anything may post;
// the scenes' notice strip shows them one after another. A text posted again
// while it is still queued or showing is not repeated, so a fault that comes
// back every frame is said once.
#include <deque>
#include <string>

namespace wm {

class Notices {
 public:
  /// Queues `text` unless the same text is already queued or showing.
  void Post(std::string text);
  /// The text on show, or empty.
  const std::string& current() const { return current_; }
  /// Moves the next queued text on show (empty when none); the strip calls
  /// this when the current one has been read.
  void Next();
  bool empty() const { return current_.empty() && queue_.empty(); }
  /// Every text posted so far, in order (tests, the report).
  const std::deque<std::string>& history() const { return history_; }

 private:
  std::string current_;
  std::deque<std::string> queue_;
  std::deque<std::string> history_;
};

}  // namespace wm
