/*
 * Keeps the component in its channel's listener list from activation to deactivation.
 */
#include "events/event_listener.h"

#include "events/game_event.h"

namespace wm {

void EventListener::OnActivate() {
  if (gameEvent) gameEvent->Register(this);
}

void EventListener::OnDeactivate() {
  if (gameEvent) gameEvent->DeRegister(this);
}

}  // namespace wm
