/*
 * Keeps one text on show and the others waiting in posting order; an empty current text means that
 * nothing is showing.
 */
#include "platform/notices.h"

#include <algorithm>

namespace wm {

void Notices::Post(std::string text) {
  if (text.empty() || text == current_ || std::find(queue_.begin(), queue_.end(), text) != queue_.end()) return;
  // Copied here, before either branch below moves the text away.
  history_.push_back(text);
  if (current_.empty()) current_ = std::move(text);
  else queue_.push_back(std::move(text));
}

void Notices::Next() {
  if (queue_.empty()) {
    current_.clear();
    return;
  }
  current_ = std::move(queue_.front());
  queue_.pop_front();
}

}  // namespace wm
