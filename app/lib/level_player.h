#pragma once
// The built-in player for whole runs: it goes through the menus, the
// objective dialog, the level and the won or lost screen as a person would —
// pointer gestures on what is visible — and records each level's outcome.
#include <memory>
#include <set>
#include <string>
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
  void PlayStep();
  void MenuStep();
  int ChoosePatient(const struct Hospital& h) const;
  void RecordOutcome(const std::string& outcome);
  bool ClickOn(const SceneObject& o);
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
};

}  // namespace wm
