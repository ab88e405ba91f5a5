#include "app/lib/play_input.h"

#include <string>

#include "app/lib/session.h"
#include "platform/animator.h"
#include "rules/play_controller.h"
#include "scenes/scenes.h"

namespace wm {

namespace {

/// The play screen's state ("Objective", "Playing", "Options", ...), or "" off it.
std::string PlayState(Engine& engine) {
  if (engine.activeSceneName() != kPlayScene) return "";
  const PlayController* pc = engine.Find<PlayController>();
  const Animator* a = pc ? pc->object().Get<Animator>() : nullptr;
  return a ? a->CurrentStateName() : "";
}

}  // namespace

bool PlayInput::BoardHasKeys() { return PlayState(session_.engine()) == "Playing"; }

bool PlayInput::LevelPaused() { return PlayState(session_.engine()) == "Options"; }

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
