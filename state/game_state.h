#pragma once
// The state that survives scene loads: the chosen hospital and patient, the
// running figures of a level, and the games counted towards the next
// interstitial. The first GameState made lives for the whole run; every
// later one (each scene brings its own) removes itself at creation.
#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace wm {

struct Hospital;
struct Patient;
struct Tile;

class GameState : public Component {
 public:
  WM_COMPONENT(GameState)
  const Hospital* currentHospital = nullptr;
  int32_t patientIdx = 0;        // index into currentHospital->patients, from 0
  int32_t gamesSinceLastAd = 0;  // interstitial activations since the last ad request
  int32_t score = 0;             // score of the level being played
  int32_t moves = 0;             // moves left in the level being played
  int32_t currentSickness = 0;   // index into the current patient's sicknesses
  // The level is won: the board takes no more swaps. The screen shows the
  // win a frame or two after it is decided, and a swap in between would
  // change the score and moves after the result was stored.
  bool levelWon = false;
  std::vector<const Tile*> allTiles;  // every kind that may appear on a board; set in the scene

  /// The patient at patientIdx of currentHospital. Both must be valid.
  const Patient* CurrentPatient() const;

 protected:
  void OnCreate() override;
  void OnActivate() override;
};

}  // namespace wm
