#pragma once
// One target counter: how many more tiles of its kind the current sickness
// still needs. Matched tiles it takes fly to it and count it down on arrival.
#include "board/tile_goal.h"

namespace wm {

class Animator;
class GameEvent;
class GameState;
class Image;
class ParticleEmitter;
class Text;
class TileController;
struct Patient;
struct Tile;

class TargetController final : public TileGoal {
 public:
  WM_COMPONENT(TargetController)
  GameEvent* scoreMatchMade = nullptr;  // raised after every scored tile
  int targetCount = 12;                 // tiles of its kind needed per sickness
  ParticleEmitter* ps = nullptr;        // played on every scored tile
  Image* targetImage = nullptr;         // shows the wanted tile; tiles in flight are its children
  Text* targetText = nullptr;           // "x{0}" with the remaining count
  Animator* animator = nullptr;         // own animator, taken on first frame; trigger "Throb"
  int currentCount = 0;                 // tiles still needed for the current sickness
  GameState* gameState = nullptr;
  const Patient* patient = nullptr;
  const Tile* targetTile = nullptr;
  int idx = -1;                         // place in the row from the left; -1 until computed

  /// Whether this counter takes the tile (its picture is wanted and the count
  /// is not already used up by tiles in flight).
  bool Matches(TileController* tile) override;
  /// A tile has arrived.
  void Scored() override;
  Image* Destination() const override { return targetImage; }
  void UpdateTarget();

 protected:
  void OnFirstFrame() override;

 private:
  int GetTileIndex();
  static int SortByX(const TargetController* p1, const TargetController* p2);
};

}  // namespace wm
