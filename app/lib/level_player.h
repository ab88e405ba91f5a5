#pragma once
// The built-in player for whole runs: it goes through the menus, the
// objective dialog, the level and the won or lost screen as a person would —
// pointer gestures on what is visible — and records each level's outcome.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/lib/session.h"

namespace wm {

class AutoPlayer;
class Button;
class SceneObject;

class LevelPlayer {
 public:
  LevelPlayer(Engine& engine, int levels, int32_t seed = 0);
  ~LevelPlayer();
  /// Injects this frame's gestures (before the frame runs).
  void BeforeFrame();
  /// Observes the frame's outcome.
  void AfterFrame();
  bool done() const { return done_; }
  const std::vector<LevelRecord>& levels() const { return records_; }
  void AddToReport(nlohmann::json& report) const;

  /// Clicks the visible, pressable button with this object name through the
  /// pointer; false when there is none on top at its centre.
  static bool ClickButton(Engine& engine, const std::string& name);
  static Button* FindVisibleButton(Engine& engine, const std::string& name);

 private:
  /// How much a patient is worth playing; lower is better.
  enum class Want { fresh, improve, replay, none };
  struct Choice {
    int patient = -1;  // index in the hospital, -1 for none
    Want want = Want::none;
  };
  /// Frames of nothing to press before the player backs out a screen.
  static constexpr int kIdleStepsBeforeBack = 90;
  /// Drags of the patient list towards one patient before it is left out.
  static constexpr int kMaxScrollsToATarget = 40;
  /// Frames without a level decided after which the player gives up: a last
  /// bound, so that a run never goes on for ever whatever the screens show.
  static constexpr long kGiveUpFrames = 60L * 60 * 30;
  /// Frames a guide card stays up before the player closes it: read, as a person reads it.
  static constexpr int kReadCardFrames = 90;

  void PlayStep();
  void MenuStep();
  /// One step in the menus; false when there was nothing to press.
  bool MenuChoice();
  /// The patient of `h` to play: fresh, else stars to earn, else a replay.
  Choice ChoosePatient(const struct Hospital& h) const;
  /// The best any other open hospital offers.
  Want BestElsewhere(const struct Hospital& here) const;
  /// Nothing pressable for a while: back out (to the menus from a level).
  void Idle(const char* backButton);
  void RecordOutcome(const std::string& outcome);
  bool ClickOn(const SceneObject& o);
  /// Shown and on top at its centre: what a person could press or grab there.
  bool OnTop(const SceneObject& o) const;
  void ScrollList(const SceneObject& someButton, float direction);

  Engine& engine_;
  int wanted_;
  std::unique_ptr<AutoPlayer> board_;
  std::vector<LevelRecord> records_;
  bool done_ = false;
  bool recorded_ = false;  // the outcome of the level on screen is recorded
  int cooldown_ = 0;       // frames to wait before the next click
  long levelStartFrame_ = 0;
  int sceneLoadsSeen_ = -1;
  bool fromMenus_ = false;  // started in the menus: return there after each level
  int idleSteps_ = 0;       // steps in a row with nothing to press
  long framesSinceOutcome_ = 0;
  int scrollTarget_ = -1;   // the patient the list is being dragged towards
  int scrolls_ = 0;         // drags towards it so far
  bool readingCard_ = false;  // a guide card is open and being read
  bool watchedHand_ = false;  // the guide's hand has been watched once this run
  /// Patients the list shows locked although the store opened them (another
  /// copy of the game earned the star); left out until the list is made again.
  std::set<std::pair<const struct Hospital*, int>> seenLocked_;
};

}  // namespace wm
