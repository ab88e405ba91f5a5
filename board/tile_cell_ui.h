#pragma once
// Reports the pointer's moments on a cell over the four pointer channels,
// each raised with the cell's own object.
#include "platform/component.h"
#include "platform/pointer_input.h"
#include "platform/scene_object_event.h"

namespace wm {

class GameEvent;

class TileCellUI : public Component, public PointerReceiver {
 public:
  WM_COMPONENT(TileCellUI)
  GameEvent* onPointerDown = nullptr;   // pressed on the cell
  GameEvent* onPointerUp = nullptr;     // a press that began on the cell ended
  GameEvent* onPointerEnter = nullptr;  // the pointer entered the cell
  GameEvent* onPointerExit = nullptr;   // the pointer left the cell
  /// Handlers on the cell itself that run on every press, before the
  /// channel: the engine delivers a press to one receiver per object, so the
  /// tap throb of the same cell hears it from here.
  SceneObjectEvent pressedHere;

  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerEnter() override;
  void OnPointerExit() override;
};

}  // namespace wm
