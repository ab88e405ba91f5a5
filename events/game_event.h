#pragma once
// An event channel. Raisers hold the channel and raise it with one scene
// object or none; every registered listener runs its handlers synchronously.
//
// Raise reads the number of listeners once and calls them from the most
// recently registered to the first, taking each by position as the list
// stands at that moment. So a listener registered during a raise is first
// called by the next raise, and a listener that deregisters itself from its
// own call does not disturb the calls still to come. Raises nest: a handler
// may raise channels, and those run inside the outer raise.
#include <string>
#include <vector>

namespace wm {

class EventListener;
class SceneObject;

class GameEvent {
 public:
  explicit GameEvent(std::string name = {}) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void Raise(SceneObject* obj = nullptr);
  /// Appends the listener unless it is already registered.
  void Register(EventListener* listener);
  /// Removes the listener if it is registered.
  void DeRegister(EventListener* listener);
  const std::vector<EventListener*>& listeners() const { return eventListeners_; }
  /// How many times the channel was raised (tests and reports read it).
  long raiseCount() const { return raises_; }

 private:
  std::string name_;
  std::vector<EventListener*> eventListeners_;  // in memory only; empty when the asset loads
  long raises_ = 0;
};

}  // namespace wm
