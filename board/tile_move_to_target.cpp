#include "board/tile_move_to_target.h"

#include <cassert>

#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "board/tile_goal.h"
#include "board/tile_motion.h"
#include "board/tile_swap_tile_cell.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace wm {

void TileMoveToTarget::OnCreate() { SetEnabled(false); }

void TileMoveToTarget::OnFirstFrame() { tile = object().Get<TileController>(); }

void TileMoveToTarget::MoveToTarget(TileGoal* counter) {
  Image* destination = counter ? counter->Destination() : nullptr;
  assert(destination && "MoveToTarget: the counter needs a targetImage for tiles to fly to");
  if (!destination) return;
  goal_ = counter;
  // A bomb line can catch a tile while it falls or travels after a swap;
  // once it leaves for a counter, only this mover may move it.
  if (auto* falling = object().Get<TileFalling>()) falling->SetEnabled(false);
  if (auto* swap = object().Get<TileSwapTileCell>()) swap->SetEnabled(false);
  object().SetParent(&destination->object(), true);
  SetEnabled(true);
}

void TileMoveToTarget::OnFrame() {
  if (!StepTowardsParent(object(), moveToTargetSpeed, engine().frameTime())) return;
  SetEnabled(false);
  if (!tile) tile = object().Get<TileController>();
  if (tile) tile->DestroySelf();
  if (goal_ && !goal_->IsDestroyed()) goal_->Scored();
}

}  // namespace wm
