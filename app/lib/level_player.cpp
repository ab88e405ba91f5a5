#include "app/lib/level_player.h"

#include <nlohmann/json.hpp>

#include "app/lib/auto_player.h"
#include "content/content.h"
#include "scenes/scene_context.h"
#include "menus/hospital_button.h"
#include "menus/patient_button.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/pointer_input.h"
#include "platform/scroll_view.h"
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

LevelPlayer::LevelPlayer(Engine& engine, int levels, int32_t seed)
    : engine_(engine), wanted_(levels), board_(std::make_unique<AutoPlayer>()),
      fromMenus_(engine.activeSceneName() == kMainScene) {
  board_->Seed(seed);
}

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
  // A full-screen ad is closed as a person would close it, over the menus or
  // over a level that follows another.
  if (ClickButton(engine_, "CloseAdButton")) {
    cooldown_ = kClickPause;
    return;
  }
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
    // Started from the menus, the player goes back to them after every level;
    // started on a level, it goes on with the next patient or tries again.
    const bool clicked = fromMenus_ ? ClickButton(engine_, "MenuButton")
                         : state == "Won" ? ClickButton(engine_, "NextButton")
                                          : ClickButton(engine_, "RestartButton");
    if (clicked) cooldown_ = kClickPause;
    return;
  }
  // A decided level shows its dialog from the next frame on; no swap in between.
  const bool decided = screen && (screen->IsTriggerSet("Won") || screen->IsTriggerSet("Loss"));
  if (state == "Playing" && !decided) board_->Step(engine_);
}

namespace {

/// Index of the first unlocked patient of `h` with fewer than `belowStars`
/// stars, or -1.
int FirstUnlockedBelow(const Hospital& h, int belowStars) {
  for (size_t i = 0; i < h.patients.size(); ++i) {
    if (i > 0 && h.GetPatientStars(h.patients[i - 1]) <= 0) break;  // locked from here on
    if (h.GetPatientStars(h.patients[i]) < belowStars) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int LevelPlayer::ChoosePatient(const Hospital& h) const {
  // A new patient first; once every open hospital is played through, replay
  // for better stars.
  const int fresh = FirstUnlockedBelow(h, 1);
  if (fresh >= 0) return fresh;
  for (HospitalButton* hb : engine_.FindAll<HospitalButton>())
    if (hb->hospital && hb->hospital != &h && FirstUnlockedBelow(*hb->hospital, 1) >= 0) return -1;
  return FirstUnlockedBelow(h, 3);
}

void LevelPlayer::MenuStep() {
  // Patient list: press the chosen patient, dragging the list towards it
  // when it is not in view; back to the hospitals when there is none here.
  const auto patientButtons = engine_.FindAll<PatientButton>();
  for (PatientButton* pb : patientButtons) {
    if (!pb->patient || !pb->hospital || !FindVisibleButton(engine_, pb->object().name())) continue;
    const Hospital* h = pb->hospital;
    const int target = ChoosePatient(*h);
    if (target < 0) {
      if (ClickButton(engine_, "BackButton")) cooldown_ = kClickPause;
      return;
    }
    // Dragging up (1) brings later patients into view. A target already on
    // the list but faded near an edge is dragged towards the middle.
    float direction = pb->patientIdx < target ? 1.0f : -1.0f;
    for (PatientButton* cand : patientButtons) {
      if (cand->patient != h->patients[static_cast<size_t>(target)] || cand->patientIdx != target) continue;
      if (!cand->object().activeInHierarchy()) continue;
      Button* b = cand->object().Get<Button>();
      if (b && b->interactable && EffectiveAlpha(cand->object()) > 0.9f && ClickOn(cand->object())) {
        cooldown_ = kClickPause;
        return;
      }
      const ScrollView* scroll = cand->object().GetInParent<ScrollView>();
      if (scroll) {
        const SceneObject& middle = scroll->viewport ? *scroll->viewport : scroll->object();
        direction = CentreOf(cand->object()).y < CentreOf(middle).y ? 1.0f : -1.0f;
      }
    }
    ScrollList(pb->object(), direction);
    return;
  }
  // Hospital list: the first unlocked hospital with a patient to play.
  for (HospitalButton* hb : engine_.FindAll<HospitalButton>()) {
    if (!hb->hospital || ChoosePatient(*hb->hospital) < 0) continue;
    Button* b = hb->object().Get<Button>();
    if (!b || !b->interactable) continue;
    if (FindVisibleButton(engine_, hb->object().name()) && ClickOn(hb->object())) {
      cooldown_ = kClickPause;
      return;
    }
  }
  if (ClickButton(engine_, "PlayButton")) cooldown_ = kClickPause;
}

bool LevelPlayer::ClickOn(const SceneObject& o) {
  const Vec2 c = CentreOf(o);
  const SceneObject* hit = engine_.pointer().HitTest(c);
  bool onTop = false;
  for (const SceneObject* p = hit; p; p = p->parent()) onTop = onTop || p == &o;
  if (!onTop) return false;
  engine_.pointer().Move(c);
  engine_.pointer().Press(c);
  engine_.pointer().Release(c);
  return true;
}

void LevelPlayer::ScrollList(const SceneObject& someButton, float direction) {
  // Dragging up (direction 1) brings later patients into view.
  const Vec2 c = CentreOf(someButton);
  engine_.pointer().Move(c);
  engine_.pointer().Press(c);
  for (int i = 1; i <= 8; ++i) engine_.pointer().Move({c.x, c.y + direction * 25.0f * static_cast<float>(i)});
  engine_.pointer().Release({c.x, c.y + direction * 200.0f});
  cooldown_ = 30;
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
