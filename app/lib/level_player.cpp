#include "app/lib/level_player.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/lib/auto_player.h"
#include "content/content.h"
#include "scenes/scene_context.h"
#include "menus/hospital_button.h"
#include "menus/patient_button.h"
#include "menus/select_hospital_controller.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/pointer_input.h"
#include "platform/scroll_view.h"
#include "rules/guide_cards.h"
#include "rules/guide_hand.h"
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
  if (++framesSinceOutcome_ > kGiveUpFrames) {
    std::fprintf(stderr, "wardmatch: the built-in player found nothing to play for %ld frames; stopping after %zu levels\n",
                 kGiveUpFrames, records_.size());
    done_ = true;
    return;
  }
  if (engine_.sceneLoadCount() != sceneLoadsSeen_) {
    // A new scene: give its opening animation time before acting.
    sceneLoadsSeen_ = engine_.sceneLoadCount();
    cooldown_ = kClickPause;
    recorded_ = false;
    levelStartFrame_ = static_cast<long>(engine_.frameCount());
    idleSteps_ = 0;
    seenLocked_.clear();  // the lists are made afresh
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
    if (ClickButton(engine_, "PlayButton")) {
      cooldown_ = kClickPause;
      idleSteps_ = 0;
    } else {
      Idle("MenuButton");
    }
    return;
  }
  if (const GuideCards* guide = engine_.Find<GuideCards>(); guide && guide->CardOpen()) {
    // A guide card: read, then closed with its button, as a person would.
    if (!readingCard_) {
      readingCard_ = true;
      cooldown_ = kReadCardFrames;
      return;
    }
    if (ClickButton(engine_, "GuideGotIt")) {
      readingCard_ = false;
      cooldown_ = kClickPause / 3;
    }
    return;
  }
  readingCard_ = false;
  if (const GuideHand* hand = engine_.Find<GuideHand>(); hand && hand->Showing()) {
    // The hand shows a first swap: watched once through before playing.
    if (!watchedHand_) {
      watchedHand_ = true;
      cooldown_ = static_cast<int>(hand->cycleSeconds * 60.0f);
      return;
    }
  }
  if (state == "Options") {
    // Paused (the back key, Escape): back to the level, as a person would.
    if (screen->NormalizedTime() >= 1.0f && ClickButton(engine_, "ResumeButton")) {
      cooldown_ = kClickPause;
      idleSteps_ = 0;
    }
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
    if (clicked) {
      cooldown_ = kClickPause;
      idleSteps_ = 0;
    } else {
      Idle("MenuButton");
    }
    return;
  }
  // A decided level shows its dialog from the next frame on; no swap in between.
  // The outcome may also wait for the screen to take it (its state has not
  // played through yet): still decided.
  const bool decided =
      !pc->OwedOutcome().empty() || (screen && (screen->IsTriggerSet("Won") || screen->IsTriggerSet("Loss")));
  if (state == "Playing" && !decided) board_->Step(engine_);
}

namespace {

/// Whether patient `i` of `h` is open: the first always, any other once the
/// one before has a star.
bool PatientOpen(const Hospital& h, size_t i) { return i == 0 || h.GetPatientStars(h.patients[i - 1]) > 0; }

/// Whether hospital `index` of the game's list is open by the stars earned over all.
bool HospitalOpen(size_t index) {
  const Content* content = GetSceneContext().content;
  if (!content) return index == 0;
  int64_t earned = 0;
  for (const Hospital* h : content->hospitalList)
    if (h) earned += h->GetEarnedStars();
  return earned >= static_cast<int64_t>(SelectHospitalController::kStarsPerHospital) * static_cast<int64_t>(index);
}

}  // namespace

LevelPlayer::Choice LevelPlayer::ChoosePatient(const Hospital& h) const {
  // A new patient first, then one with stars still to earn, then a replay of
  // a cured one (in turn, so a long run plays them all): an open hospital
  // always has something to play.
  Choice best;
  std::vector<int> replays;
  for (size_t i = 0; i < h.patients.size() && PatientOpen(h, i); ++i) {
    const int idx = static_cast<int>(i);
    if (seenLocked_.count({&h, idx})) continue;  // the list shows it locked, whatever the store says now
    const int stars = h.GetPatientStars(h.patients[i]);
    const Want want = stars <= 0 ? Want::fresh : stars < 3 ? Want::improve : Want::replay;
    if (want == Want::replay) replays.push_back(idx);
    if (want < best.want) best = {idx, want};
  }
  if (best.want == Want::replay && !replays.empty())
    best.patient = replays[records_.size() % replays.size()];
  return best;
}

LevelPlayer::Want LevelPlayer::BestElsewhere(const Hospital& here) const {
  Want best = Want::none;
  const Content* content = GetSceneContext().content;
  if (!content) return best;
  for (size_t i = 0; i < content->hospitalList.size(); ++i) {
    const Hospital* h = content->hospitalList[i];
    if (!h || h == &here || !HospitalOpen(i)) continue;
    best = std::min(best, ChoosePatient(*h).want);
  }
  return best;
}

void LevelPlayer::MenuStep() {
  if (MenuChoice()) {
    idleSteps_ = 0;
    return;
  }
  // Nothing to press that leads on (a screen the player does not know, a
  // list that does not show what the store says): back out after a while,
  // and try afresh from the screen before.
  Idle("BackButton");
}

bool LevelPlayer::MenuChoice() {
  // Patient list: press the chosen patient, dragging the list towards it
  // when it is not in view; back to the hospitals when another has better to play.
  const auto patientButtons = engine_.FindAll<PatientButton>();
  for (PatientButton* pb : patientButtons) {
    // One the player sees, locked or not: the list is dragged from it, and a
    // card beneath the list's header cannot be grabbed.
    if (!pb->patient || !pb->hospital || !pb->object().activeInHierarchy() || !OnTop(pb->object())) continue;
    const Hospital* h = pb->hospital;
    const Choice choice = ChoosePatient(*h);
    if (choice.patient < 0 || BestElsewhere(*h) < choice.want) {
      if (!ClickButton(engine_, "BackButton")) return false;
      seenLocked_.clear();
      cooldown_ = kClickPause;
      return true;
    }
    const int target = choice.patient;
    if (target != scrollTarget_) {
      scrollTarget_ = target;
      scrolls_ = 0;
    }
    // Dragging up (1) brings later patients into view. A target already on
    // the list but faded near an edge is dragged towards the middle.
    float direction = pb->patientIdx < target ? 1.0f : -1.0f;
    for (PatientButton* cand : patientButtons) {
      if (cand->patient != h->patients[static_cast<size_t>(target)] || cand->patientIdx != target) continue;
      if (!cand->object().activeInHierarchy()) continue;
      Button* b = cand->object().Get<Button>();
      if (b && !b->interactable) {
        // Shown locked: the list was made before another copy of the game
        // earned the star that opens it. Choose among what the list offers.
        seenLocked_.insert({h, target});
        return true;
      }
      if (b && EffectiveAlpha(cand->object()) > 0.9f && ClickOn(cand->object())) {
        cooldown_ = kClickPause;
        return true;
      }
      const ScrollView* scroll = cand->object().GetInParent<ScrollView>();
      if (scroll) {
        const SceneObject& middle = scroll->viewport ? *scroll->viewport : scroll->object();
        direction = CentreOf(cand->object()).y < CentreOf(middle).y ? 1.0f : -1.0f;
      }
    }
    if (++scrolls_ > kMaxScrollsToATarget) {
      // Dragged for it long enough without reaching it: leave it out of this visit.
      seenLocked_.insert({h, target});
      return true;
    }
    ScrollList(pb->object(), direction);
    return true;
  }
  // Hospital list: the open hospital with the best to play, the first of equals.
  HospitalButton* pick = nullptr;
  Want pickWant = Want::none;
  for (HospitalButton* hb : engine_.FindAll<HospitalButton>()) {
    if (!hb->hospital) continue;
    Button* b = hb->object().Get<Button>();
    if (!b || !b->interactable || !FindVisibleButton(engine_, hb->object().name())) continue;
    const Want want = ChoosePatient(*hb->hospital).want;
    if (want < pickWant) {
      pick = hb;
      pickWant = want;
    }
  }
  if (pick && ClickOn(pick->object())) {
    cooldown_ = kClickPause;
    return true;
  }
  if (ClickButton(engine_, "PlayButton")) {
    cooldown_ = kClickPause;
    return true;
  }
  return false;
}

bool LevelPlayer::OnTop(const SceneObject& o) const {
  if (EffectiveAlpha(o) < 0.5f) return false;
  const SceneObject* hit = engine_.pointer().HitTest(CentreOf(o));
  for (const SceneObject* p = hit; p; p = p->parent())
    if (p == &o) return true;
  return false;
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

void LevelPlayer::Idle(const char* backButton) {
  if (++idleSteps_ < kIdleStepsBeforeBack) return;
  idleSteps_ = 0;
  seenLocked_.clear();
  if (!ClickButton(engine_, backButton)) return;
  cooldown_ = kClickPause;
  // Out of a level, the player goes on from the menus.
  if (std::string_view(backButton) == "MenuButton") fromMenus_ = true;
}

void LevelPlayer::RecordOutcome(const std::string& outcome) {
  recorded_ = true;
  framesSinceOutcome_ = 0;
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
