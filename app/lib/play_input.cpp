#include "app/lib/play_input.h"

#include <string>

#include "app/lib/session.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/pointer_input.h"
#include "rules/guide_cards.h"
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

/// The guide card open on the play screen, if any.
GuideCards* OpenGuideCard(Engine& engine) {
  if (engine.activeSceneName() != kPlayScene) return nullptr;
  GuideCards* cards = engine.Find<GuideCards>();
  return cards && cards->CardOpen() ? cards : nullptr;
}

}  // namespace

// A guide card open over the board has the keys (it closes on any of them).
bool PlayInput::BoardHasKeys() {
  return PlayState(session_.engine()) == "Playing" && !OpenGuideCard(session_.engine());
}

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
  if (GuideCards* cards = OpenGuideCard(engine)) {
    // Any key closes a guide card, as a tap on it does, and through the
    // pointer, so a recording replays it.
    board_.Cancel(engine);
    Button* ok = cards->OpenButton();
    if (ok && menus_.focused(engine) == ok) {
      // The focus frame is on it: a click of the focus, which keeps the frame for the next screen.
      menus_.Handle(engine, KeyAction::Select);
    } else if (ok && ok->interactable && ok->IsActiveAndEnabled()) {
      const Vec3 c = ok->object().worldPosition();
      engine.pointer().Move({c.x, c.y});
      engine.pointer().Press({c.x, c.y});
      engine.pointer().Release({c.x, c.y});
    }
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
