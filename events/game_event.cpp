/*
 * Holds listeners as plain pointers in registration order and calls them synchronously, newest
 * first.
 */
#include "events/game_event.h"

#include <algorithm>

#include "events/event_listener.h"

namespace wm {

void GameEvent::Raise(SceneObject* obj) {
  ++raises_;
  const int n = static_cast<int>(eventListeners_.size());
  // With A, B and C registered, the calls run C, B, A; if C removes itself, index 1 is still B.
  for (int i = n - 1; i >= 0; --i) {
    // The list may have shrunk under us; positions past its end are skipped.
    if (i >= static_cast<int>(eventListeners_.size())) continue;
    eventListeners_[static_cast<size_t>(i)]->OnEventRaised(obj);
  }
}

void GameEvent::Register(EventListener* listener) {
  if (std::find(eventListeners_.begin(), eventListeners_.end(), listener) == eventListeners_.end())
    eventListeners_.push_back(listener);
}

void GameEvent::DeRegister(EventListener* listener) {
  auto it = std::find(eventListeners_.begin(), eventListeners_.end(), listener);
  // Erasing keeps the others in registration order, which Raise relies on.
  if (it != eventListeners_.end()) eventListeners_.erase(it);
}

}  // namespace wm
