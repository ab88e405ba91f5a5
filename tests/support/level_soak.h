#pragma once
// A seeded soak of one level on the real play scene, played the way a
// restless person plays it: random possible swaps through the pointer
// (press on one pill, release on its neighbour), now and then a pause long
// enough for a hint or a reshuffle, a swap of two resting pills while the
// rest of the board still moves, and the options opened during a cascade and
// closed again a few frames later. Everything goes through the pointer
// injection path, as the built-in player's gestures do.
//
// At every rest (no gesture queued, every tile ready) it checks the board:
// whole and without a run of three left unresolved (CheckBoardInvariants),
// and either a possible move or a reshuffle on its way. It also checks that the level
// reaches its outcome: the won or lost screen, and nothing left in between.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/random.h"

namespace wm {
class Engine;
}

namespace wm::test {

struct SoakFigures {
  long frames = 0;
  long rests = 0;          // frames at which the board was at rest and checked
  long swaps = 0;          // gestures sent that the board accepted as a move
  long swapsInMotion = 0;  // of those, made while other tiles still moved
  long pauses = 0;         // long waits at rest, for a hint or a reshuffle
  long optionsOpened = 0;  // options opened during a cascade and closed again
  long reshuffles = 0;     // rests without a possible move
  std::string outcome;     // "Won" or "Lost", empty without one
  std::string fault;       // the first fault found, with the frame; empty when sound
};

class LevelSoak {
 public:
  /// `engine` shows the play scene (its objective dialog or later).
  LevelSoak(Engine& engine, int32_t seed);

  /// Plays until the outcome shows, a fault is found or `maxFrames` pass;
  /// `frame` runs one frame of the game.
  SoakFigures Run(const std::function<void()>& frame, long maxFrames = 60L * 60 * 30);

 private:
  void Act();
  void Check();
  bool TrySwap(bool onlyReadyPair);
  bool Click(const char* button);
  std::string Screen() const;
  void Fault(const std::string& what);

  Engine& engine_;
  int sceneLoads_;            // scene loads before the soak: another one leaves the level
  Random random_;
  SoakFigures figures_;
  int wait_ = 0;              // frames before the next action
  int resumeIn_ = -1;         // frames until Resume is pressed; -1: options not open
  long stillWithoutMove_ = 0; // consecutive rest frames with no possible move
  long decidedAt_ = -1;       // frame at which no moves were left at rest
  bool wasAtRest_ = false;
};

/// A possible swap exists on the board: two neighbouring cells whose tiles
/// are not frozen and whose exchange makes a run at either cell.
bool AnyPossibleSwap(Engine& engine);

}  // namespace wm::test
