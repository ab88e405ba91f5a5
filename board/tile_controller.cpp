/*
 * Starts a tile's animations through animator triggers and decides its fate when their end events
 * come back. Matched() starts the chain, and MatchedAnimationComplete() then thaws the tile, sends
 * it to the first counter that takes it, or fires NonScoreMatch. In that last case
 * NonScoreMatchComplete() removes the tile and raises the channel. The `destroyed` flag closes the
 * chain: once it is set, both completion handlers return at once.
 */
#include "board/tile_controller.h"

#include <cassert>

#include "board/board_sounds.h"
#include "board/tile_cell_controller.h"
#include "board/tile_falling.h"
#include "board/tile_goal.h"
#include "board/tile_move_to_target.h"
#include "board/tile_swap_tile_cell.h"
#include "content/content_model.h"
#include "events/game_event.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace wm {
namespace {
// Null when the tile has no parent or its parent is not a cell, so callers check the result before
// using it.
TileCellController* ParentCell(const SceneObject& tile) {
  return tile.parent() ? tile.parent()->Get<TileCellController>() : nullptr;
}
}  // namespace

std::span<const Operation> TileController::Operations() const {
  static const Operation ops[] = {
      WM_OP(TileController, SingleThrob),
      WM_OP(TileController, Refuse),
      WM_OP(TileController, Default),
      WM_OP(TileController, Matched),
      WM_OP(TileController, NonScoreMatch),
      WM_OP(TileController, MatchedAnimationComplete),
      WM_OP(TileController, NonScoreMatchComplete),
      WM_OP(TileController, DestroySelf),
  };
  return ops;
}

void TileController::FindParts() {
  tileSwapTileCell = object().Get<TileSwapTileCell>();
  tileFalling = object().Get<TileFalling>();
  tileMoveToTarget = object().Get<TileMoveToTarget>();
  animator = object().Get<Animator>();
}

// The movers are looked up on creation as well as on the first frame: a tile
// made above the board is set falling by the cell that asked for it before
// its own first frame comes.
void TileController::OnCreate() { FindParts(); }
void TileController::OnFirstFrame() { FindParts(); }

void TileController::SetTile(const Tile* kind) {
  assert(kind && "TileController::SetTile: no tile kind given");
  assert(tileImage && "TileController: set tileImage on the tile template");
  tile = kind;
  if (tileImage) tileImage->sprite = kind ? kind->tileSprite : nullptr;
}

// A template without the overlay object reads as unmarked, and setting the mark on it does
// nothing.
bool TileController::IsFrozen() const { return frozen && frozen->activeSelf(); }
bool TileController::IsBomb() const { return bomb && bomb->activeSelf(); }
void TileController::SetFrozen(bool isFrozen) {
  if (frozen) frozen->SetActive(isFrozen);
}
void TileController::SetBomb(bool isBomb) {
  if (bomb) bomb->SetActive(isBomb);
}

// A tile whose swap or fall mover has not been found counts as not ready, so it cannot be matched
// before its parts are looked up.
bool TileController::ReadyForMatching() const {
  if (!tileSwapTileCell || tileSwapTileCell->enabled()) return false;
  if (!tileFalling || tileFalling->enabled()) return false;
  if (animator) {
    const std::string& state = animator->CurrentStateName();
    if (state == "Matched" || state == "NonScoreMatch") return false;
  }
  return true;
}

// A tile that has not been given a kind matches nothing.
bool TileController::Matches(const Tile* otherTile) const { return tile && tile->Matches(otherTile); }
bool TileController::Matches(const TileController* otherTile) const {
  return otherTile && Matches(otherTile->tile);
}

void TileController::Fire(std::string_view trigger) {
  assert(animator && "TileController: the tile template needs an Animator with the tile controller");
  if (animator) animator->SetTrigger(trigger);
}

void TileController::SingleThrob() { Fire("SingleThrob"); }
void TileController::Refuse() { Fire("Refuse"); }
void TileController::Default() { Fire("Default"); }
void TileController::Matched() { Fire("Matched"); }
void TileController::NonScoreMatch() { Fire("NonScoreMatch"); }
void TileController::Throbbing(bool throbbing) {
  if (animator) animator->SetBool("Throbbing", throbbing);
}
// The two booleans encode four directions. One column to the left (-1, 0) sets both; one row down
// (0, 1) clears both; one row up (0, -1) sets only RefuseBack.
void TileController::RefuseToward(int dCol, int dRow) {
  if (!animator) return;
  animator->SetBool("RefuseAcross", dCol != 0);
  animator->SetBool("RefuseBack", dCol < 0 || (dCol == 0 && dRow < 0));
}
void TileController::Bomb(bool isBomb) {
  if (animator) animator->SetBool("Bomb", isBomb);
}

void TileController::MatchedAnimationComplete() {
  // Destruction takes effect at the end of the frame, so an animation event can still reach a tile
  // already on its way out.
  if (destroyed) return;
  if (animator) {
    // A tile is resolved once per matched animation. A bomb line that caught
    // it again while the animation played must not match it a second time
    // after it thaws, nor replay taps made meanwhile.
    animator->ResetTrigger("Matched");
    animator->ResetTrigger("SingleThrob");
    animator->ResetTrigger("Refuse");
  }
  // Looked up before anything else moves the tile: MoveToTarget re-parents it to the counter's
  // image, after which its parent no longer leads to this cell.
  TileCellController* cell = ParentCell(object());
  // The first match on a frozen tile only takes the ice off. The tile keeps its cell and kind, and
  // needs another match to count for a counter or vanish.
  if (IsFrozen()) {
    Default();
    SetFrozen(false);
    if (cell) {
      cell->PlayWhite();
      PlayBoardSound(cell->object(), "thaw");
    }
    // The fall mover switches itself off while the tile is frozen, so it has to be started again
    // for the tile to drop into room below. With no room it comes to rest at once and reports its
    // cell full.
    if (tileFalling) tileFalling->SetEnabled(true);
    return;
  }
  // The order of `goals` decides when several counters want the same kind: the first match takes
  // the tile and the return keeps it from being sent twice.
  for (TileGoal* counter : goals) {
    if (!counter || counter->IsDestroyed() || !counter->Matches(this)) continue;
    if (tileMoveToTarget) tileMoveToTarget->MoveToTarget(counter);
    if (cell) cell->HandleFalling();
    return;
  }
  NonScoreMatch();
}

void TileController::NonScoreMatchComplete() {
  if (destroyed) return;
  TileCellController* cell = ParentCell(object());
  if (cell) cell->PlayWhite();
  // Must come before HandleFalling: the object lives until the end of the frame, and `destroyed`
  // is what tells the cell to stop counting it.
  DestroySelf();
  if (cell) cell->HandleFalling();
  if (nonScoreMatchMade) nonScoreMatchMade->Raise(nullptr);
}

void TileController::DestroySelf() {
  destroyed = true;
  engine().Destroy(object());
}

}  // namespace wm
