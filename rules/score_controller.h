#pragma once
// The level's score: points for every matched tile that leaves the board.
// The label counts up to a new score quickly rather than jumping to it; only
// the label does: the score itself changes at once, for the stars and reports.
#include <cstdint>

#include "platform/component.h"

namespace wm {

class Animator;
class GameState;
class Text;

class ScoreController : public Component {
 public:
  WM_COMPONENT(ScoreController)
  Text* score = nullptr;           // the score label; its object carries the "Scored" animator
  int32_t matchScore = 20;         // points for a tile that reached a target counter
  int32_t nonMatchScore = 10;      // points for a matched tile that counted for no target
  Animator* animator = nullptr;    // on score's object, taken on first frame
  GameState* gameState = nullptr;  // found on first frame
  /// Roughly the seconds the label takes to reach a new score: each frame it
  /// covers this share of what is left, at least a point.
  float countSeconds = 0.25f;

  /// The number the label shows now.
  int32_t shown() const { return shown_; }

  /// scoreMatchMade handler: a tile reached a counter.
  void MatchScored();
  /// nonScoreMatchMade handler: a matched tile vanished.
  void NonMatchScored();

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void AddPoints(int32_t points);
  void UpdateScoreText();

  int32_t shown_ = 0;
};

}  // namespace wm
