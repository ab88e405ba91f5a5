#pragma once
// One tile piece: its kind and picture, the frozen and bomb marks (two
// overlay objects whose own active flag is the mark), whether it is at rest
// and free to be matched, its animation controller, and what becomes of it
// once its matched animation has played (thaw and stay, fly to a target
// counter, or vanish).
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace wm {

class Animator;
class GameEvent;
class Image;
class SceneObject;
class TileFalling;
class TileGoal;
class TileMoveToTarget;
class TileSwapTileCell;
struct Tile;

class TileController final : public Component {
 public:
  WM_COMPONENT(TileController)
  GameEvent* nonScoreMatchMade = nullptr;     // raised when the tile vanished without counting for a target
  Image* tileImage = nullptr;                 // shows the kind's picture
  TileSwapTileCell* tileSwapTileCell = nullptr;
  TileFalling* tileFalling = nullptr;
  TileMoveToTarget* tileMoveToTarget = nullptr;
  SceneObject* frozen = nullptr;              // overlay; its own active flag is the frozen mark
  SceneObject* bomb = nullptr;                // overlay; its own active flag is the bomb mark
  bool destroyed = false;                     // being removed: no cell counts it any more
  std::vector<TileGoal*> goals;               // the scene's counters, searched in order

  void SetTile(const Tile* tile);
  const Tile* GetTileKind() const { return tile; }
  bool IsFrozen() const;
  bool IsBomb() const;
  void SetFrozen(bool isFrozen);
  void SetBomb(bool isBomb);
  /// Neither the swap nor the fall mover runs and the animation is in neither
  /// "Matched" nor "NonScoreMatch".
  bool ReadyForMatching() const;
  bool Matches(const Tile* otherTile) const;
  bool Matches(const TileController* otherTile) const;

  void SingleThrob();
  void Refuse();
  void Default();
  void Matched();
  void NonScoreMatch();
  void Throbbing(bool throbbing);
  void Bomb(bool bomb);
  /// Which way the refusal's nudge goes: towards the cell the tile would have
  /// swapped with, `dCol` columns and `dRow` rows away (one of them 0). Sets
  /// the booleans "RefuseAcross" (along the row) and "RefuseBack" (left or
  /// up); call it before Refuse().
  void RefuseToward(int dCol, int dRow);

  /// Animation event at the end of "Matched".
  void MatchedAnimationComplete();
  /// Animation event at the end of "NonScoreMatch".
  void NonScoreMatchComplete();
  /// Sets `destroyed` and destroys the tile's object at the end of the frame.
  void DestroySelf();

  Animator* GetAnimator() const { return animator; }
  std::span<const Operation> Operations() const override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void FindParts();
  void Fire(std::string_view trigger);

  const Tile* tile = nullptr;
  Animator* animator = nullptr;
};

}  // namespace wm
