#pragma once
// Binds one channel to a handler list configured in the scene. Registers
// with the channel on activation and deregisters on deactivation (which
// includes the unloading of its scene and the destruction of its object).
#include "platform/component.h"
#include "platform/scene_object_event.h"

namespace wm {

class GameEvent;

class EventListener : public Component {
 public:
  WM_COMPONENT(EventListener)
  GameEvent* gameEvent = nullptr;  // may be left empty: then it never registers
  SceneObjectEvent actions;

  void OnEventRaised(SceneObject* obj) { actions.Invoke(obj); }

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace wm
