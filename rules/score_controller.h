#pragma once
// The level's score: points for every matched tile that leaves the board.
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

  /// scoreMatchMade handler: a tile reached a counter.
  void MatchScored();
  /// nonScoreMatchMade handler: a matched tile vanished.
  void NonMatchScored();

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;

 private:
  void AddPoints(int32_t points);
  void UpdateScoreText();
};

}  // namespace wm
