#include "app/lib/level_player.h"

#include <nlohmann/json.hpp>

#include "app/lib/auto_player.h"
#include "content/content.h"
#include "scenes/scene_context.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/pointer_input.h"
#include "rules/play_controller.h"
#include "rules/won_dialog_controller.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "state/game_state.h"

namespace wm {
namespace {

// Frames to let a screen settle before the next click: the menus and the play
// screen drop requests while their current animation has not played through.
constexpr int kClickPause = 45;

Vec2 CentreOf(const SceneObject& o) {
  const auto b = o.LocalBounds();
  const Vec3 w = o.LocalToWorld({(b.left + b.right) / 2, (b.bottom + b.top) / 2, 0});
  return {w.x, w.y};
}

}  // namespace

LevelPlayer::LevelPlayer(Engine& engine, int levels)
    : engine_(engine), wanted_(levels), board_(std::make_unique<AutoPlayer>()) {}

LevelPlayer::~LevelPlayer() = default;

Button* LevelPlayer::FindVisibleButton(Engine& engine, const std::string& name) {
  for (Button* b : engine.FindAll<Button>()) {
    if (b->object().name() != name || !b->IsActiveAndEnabled() || !b->interactable) continue;
    if (EffectiveAlpha(b->object()) < 0.5f) continue;
    // Only a button that is on top at its centre can be pressed by a person.
    const SceneObject* hit = engine.pointer().HitTest(CentreOf(b->object()));
    for (const SceneObject* o = hit; o; o = o->parent())
      if (o == &b->object()) return b;
  }
  return nullptr;
}

bool LevelPlayer::ClickButton(Engine& engine, const std::string& name) {
  Button* b = FindVisibleButton(engine, name);
  if (!b) return false;
  const Vec2 c = CentreOf(b->object());
  engine.pointer().Move(c);
  engine.pointer().Press(c);
  engine.pointer().Release(c);
  return true;
}

void LevelPlayer::BeforeFrame() {
  if (done_) return;
  if (engine_.sceneLoadCount() != sceneLoadsSeen_) {
    // A new scene: give its opening animation time before acting.
    sceneLoadsSeen_ = engine_.sceneLoadCount();
    cooldown_ = kClickPause;
    recorded_ = false;
    levelStartFrame_ = static_cast<long>(engine_.frameCount());
  }
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  if (engine_.pointer().queued() > 0) return;
  if (engine_.activeSceneName() == kPlayScene) PlayStep();
  else MenuStep();
}

void LevelPlayer::PlayStep() {
  PlayController* pc = engine_.Find<PlayController>();
  if (!pc) return;
  const Animator* screen = pc->object().Get<Animator>();
  const std::string state = screen ? screen->CurrentStateName() : "Playing";
  if (state == "Objective") {
    if (ClickButton(engine_, "PlayButton")) cooldown_ = kClickPause;
    return;
  }
  if (state == "Won" || state == "Lost") {
    if (!recorded_) RecordOutcome(state == "Won" ? "Won" : "Loss");
    if (static_cast<int>(records_.size()) >= wanted_) {
      done_ = true;
      return;
    }
    if (screen->NormalizedTime() < 1.0f) return;
    const bool clicked = state == "Won" ? ClickButton(engine_, "NextButton") : ClickButton(engine_, "RestartButton");
    if (clicked) cooldown_ = kClickPause;
    return;
  }
  if (state == "Playing") board_->Step(engine_);
}

void LevelPlayer::MenuStep() {
  // Home screen → hospital list → patient list, first unlocked choices that
  // still have an unplayed patient.
  if (ClickButton(engine_, "PatientButton")) {
    cooldown_ = kClickPause;
    return;
  }
  if (ClickButton(engine_, "HospitalButton")) {
    cooldown_ = kClickPause;
    return;
  }
  if (ClickButton(engine_, "PlayButton")) cooldown_ = kClickPause;
}

void LevelPlayer::AfterFrame() {}

void LevelPlayer::RecordOutcome(const std::string& outcome) {
  recorded_ = true;
  const GameState* gs = engine_.Find<GameState>();
  LevelRecord r;
  r.outcome = outcome;
  r.frames = static_cast<long>(engine_.frameCount()) - levelStartFrame_;
  if (gs && gs->currentHospital) {
    const auto& list = gs->currentHospital->patients;
    r.patient = gs->patientIdx;
    r.patientKey = gs->currentHospital->GetPatientId(gs->CurrentPatient());
    r.movesLeft = gs->moves;
    r.score = gs->score;
    r.sickness = gs->currentSickness;
    (void)list;
    const auto& hospitals = GetSceneContext().content->hospitalList;
    for (size_t i = 0; i < hospitals.size(); ++i)
      if (hospitals[i] == gs->currentHospital) r.hospital = static_cast<int>(i);
  }
  if (outcome == "Won") {
    // The stars as the won dialog shows them.
    const auto dialogs = engine_.FindAllIncludingInactive<WonDialogController>();
    if (const auto* dlg = dialogs.empty() ? nullptr : dialogs.front()) {
      r.stars = 1;
      if (dlg->star1 && dlg->star1->object().activeSelf()) ++r.stars;
      if (dlg->star3 && dlg->star3->object().activeSelf()) ++r.stars;
    }
  }
  records_.push_back(r);
}

void LevelPlayer::AddToReport(nlohmann::json& report) const {
  nlohmann::json list = nlohmann::json::array();
  for (const LevelRecord& r : records_) {
    list.push_back({{"hospital", r.hospital},
                    {"patient", r.patientKey},
                    {"patientIdx", r.patient},
                    {"outcome", r.outcome},
                    {"stars", r.stars},
                    {"movesLeft", r.movesLeft},
                    {"score", r.score},
                    {"sickness", r.sickness},
                    {"frames", r.frames}});
  }
  report["levels"] = list;
  if (!records_.empty()) {
    const LevelRecord& last = records_.back();
    report["outcome"] = last.outcome;
    report["stars"] = last.stars;
    report["patient"] = last.patientKey;
    report["sickness"] = last.sickness;
    report["movesLeft"] = last.movesLeft;
  } else {
    report["outcome"] = nullptr;
    report["stars"] = 0;
    report["patient"] = nullptr;
    report["sickness"] = 0;
    report["movesLeft"] = 0;
  }
  report["autoplaySwaps"] = board_->swapsSent();
}

}  // namespace wm
