#pragma once
// Fills the won dialog (conditions, stars) and stores the patient's stars.
#include <vector>

#include "platform/component.h"

namespace wm {

class GameState;
class SceneObject;
class Image;
class ScoreController;
class Text;
struct Sprite;

class WonDialogController : public Component {
 public:
  WM_COMPONENT(WonDialogController)
  const Sprite* cross = nullptr;  // shown in a failed condition's check image
  Image* star1 = nullptr;         // hidden when fewer than 3 moves are left
  Image* star2 = nullptr;         // always shown
  Image* star3 = nullptr;         // hidden when the score is below the threshold
  Image* check1 = nullptr;        // the patient is cured; never changed
  Image* check2 = nullptr;        // at least 3 moves left
  Image* check3 = nullptr;        // score at least the threshold
  Text* text1 = nullptr;
  Text* text2 = nullptr;
  Text* text3 = nullptr;          // "Scored at least {0}"
  Text* finalScore = nullptr;     // "Score: 1060"
  Text* movesLeft = nullptr;      // "2 moves to spare", empty with none; worth no points
  std::vector<Image*> spares;     // one spark per move left over, as many as there are
  ScoreController* score = nullptr;  // found on first frame (or at the first UpdateState)
  GameState* gameState = nullptr;

  /// Fills the dialog and stores the stars (1 to 3) when better than the record.
  void UpdateState();
  /// Score needed for the third condition: sicknesses x matchScore x 36.
  static int Threshold(int numSicknesses, int matchScore);

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;

 private:
  void FindShared();
  float sparePitch_ = -1;  // distance between two sparks as laid out
};

}  // namespace wm
