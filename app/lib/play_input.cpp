#include "app/lib/play_input.h"

#include "app/lib/session.h"
#include "platform/animator.h"
#include "rules/play_controller.h"
#include "scenes/scenes.h"

namespace wm {

bool PlayInput::BoardHasKeys() {
  Engine& engine = session_.engine();
  if (engine.activeSceneName() != kPlayScene) return false;
  const PlayController* pc = engine.Find<PlayController>();
  const Animator* a = pc ? pc->object().Get<Animator>() : nullptr;
  return a && a->CurrentStateName() == "Playing";
}

void PlayInput::Action(KeyAction action) {
  Engine& engine = session_.engine();
  if (action == KeyAction::Options) {
    board_.Cancel(engine);
    session_.Back();
    return;
  }
  if (action == KeyAction::Back) {
    Back();
    return;
  }
  if (BoardHasKeys()) {
    menus_.Hide();
    board_.Handle(engine, action);
  } else {
    board_.Cancel(engine);
    menus_.Handle(engine, action);
  }
}

void PlayInput::Back() {
  if (!board_.Cancel(session_.engine())) session_.Back();
}

std::optional<CursorHighlight> PlayInput::Highlight() {
  Engine& engine = session_.engine();
  return BoardHasKeys() ? board_.Highlight(engine) : menus_.Highlight(engine);
}

}  // namespace wm
