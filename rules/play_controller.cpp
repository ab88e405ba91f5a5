/*
 * Turns the screen's operations into animator triggers and scene changes. Play and Options go
 * straight through SetTrigger and are lost while a state is still playing. Won and Loss are first
 * recorded in owed_, so OnLateFrame can repeat a dropped one and clear it once the animator has
 * consumed the trigger. NextPatient and Restart bypass the animator and ask the scene controller
 * instead.
 */
#include "rules/play_controller.h"

#include <cassert>

#include "characters/character_controller.h"
#include "characters/legs_controller.h"
#include "content/content_model.h"
#include "menus/scene_controller.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "rules/won_dialog_controller.h"
#include "state/game_state.h"

namespace wm {

std::span<const Operation> PlayController::Operations() const {
  static const Operation ops[] = {
      WM_OP(PlayController, Play),
      WM_OP(PlayController, Options),
      WM_OP(PlayController, Won),
      WM_OP(PlayController, Loss),
      WM_OP(PlayController, NextPatient),
      WM_OP(PlayController, Restart),
      WM_OP(PlayController, BackgroundCharacterWalking),
      WM_OP(PlayController, BackgroundCharacterStationary),
  };
  return ops;
}

Animator& PlayController::animator() const {
  Animator* a = object().Get<Animator>();
  assert(a && "PlayController needs the play screen's Animator on its own object");
  return *a;
}

SceneController& PlayController::sceneController() const {
  SceneController* sc = engine().Find<SceneController>();
  assert(sc && "PlayController: no SceneController in the scene; build the fade (BuildFade)");
  return *sc;
}

// Normalized time measures plays of the current state: 0.4 is still under way, 1.0 or more has
// played through once.
bool PlayController::AnimationActive() const { return animator().NormalizedTime() < 1.0f; }

bool PlayController::SetTrigger(std::string_view trigger) {
  Animator& a = animator();
  if (AnimationActive()) return false;  // dropped, not queued
  // Clearing leftovers first means a trigger set earlier but not yet consumed cannot fire after
  // this one.
  for (std::string_view t : allTriggers) a.ResetTrigger(t);
  a.SetTrigger(trigger);
  return true;
}

// Until the screen has taken the outcome, nothing may replace its trigger:
// "Resume" pressed in the frame the level was decided would reset it.
void PlayController::Play() {
  if (owed_.empty()) SetTrigger("Play");
}
void PlayController::Options() {
  if (owed_.empty()) SetTrigger("Options");
}
void PlayController::Loss() { RequestOutcome("Loss"); }

void PlayController::Won() {
  if (auto* state = engine().Find<GameState>()) state->levelWon = true;
  // The stars are stored even when the guard drops the screen switch.
  if (wonDialog) wonDialog->UpdateState();
  RequestOutcome("Won");
}

void PlayController::RequestOutcome(std::string_view trigger) {
  // Only a view is kept, so the text passed in must outlive it, as the string literals used here
  // do. A false owedSet_ makes OnLateFrame try again.
  owed_ = trigger;
  owedSet_ = SetTrigger(trigger);
}

void PlayController::OnLateFrame() {
  if (owed_.empty()) return;
  if (owedSet_) {
    // The screen's transition consumes the trigger: the outcome is showing.
    if (!animator().IsTriggerSet(owed_)) owed_ = {};
    return;
  }
  // Gets through on the first late frame after the current state has played once; from then on the
  // branch above waits for the trigger to be consumed.
  owedSet_ = SetTrigger(owed_);
}

void PlayController::NextPatient() {
  GameState* gameState = engine().Find<GameState>();
  assert(gameState && gameState->currentHospital && "NextPatient: no GameState with a chosen hospital");
  // Raised before the comparison: with five patients, index 3 becomes 4 and opens play again,
  // while 4 becomes 5 and leads to the main scene.
  ++gameState->patientIdx;
  if (static_cast<size_t>(gameState->patientIdx) < gameState->currentHospital->patients.size())
    sceneController().GoPlayScene();
  else
    sceneController().GoMainScene();
}

void PlayController::Restart() { sceneController().GoPlayScene(); }

void PlayController::BackgroundCharacterWalking() {
  if (backgroundCharacter && backgroundCharacter->legs) backgroundCharacter->legs->IsWalking();
}

void PlayController::BackgroundCharacterStationary() {
  if (backgroundCharacter && backgroundCharacter->legs) backgroundCharacter->legs->IsStationary();
}

}  // namespace wm
