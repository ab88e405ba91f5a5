#include "board/tile_falling.h"

#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_motion.h"
#include "events/game_event.h"
#include "platform/engine.h"

namespace wm {

std::span<const Operation> TileFalling::Operations() const {
  static const Operation ops[] = {WM_OP(TileFalling, CheckForFalling)};
  return ops;
}

void TileFalling::OnCreate() { SetEnabled(false); }

void TileFalling::OnFirstFrame() { tile = object().Get<TileController>(); }

void TileFalling::CheckForFalling() { SetEnabled(true); }

bool TileFalling::CanFallFurther() const {
  const SceneObject* parent = object().parent();
  const TileCellController* c = parent ? parent->Get<TileCellController>() : nullptr;
  if (!c) return false;
  // Tiles on the way down that are not frozen are passed over: they are
  // falling themselves or will be, so there is room once they have moved.
  while (c->below) {
    c = c->below;
    const TileController* below = c->GetTile();
    if (!below) return true;
    if (below->IsFrozen()) return false;
  }
  return false;
}

void TileFalling::OnFrame() {
  if (!tile) tile = object().Get<TileController>();
  if (tile && tile->IsFrozen()) {
    SetEnabled(false);
    return;
  }
  if (StepTowardsParent(object(), tileFallSpeed, engine().frameTime())) Arrive();
}

void TileFalling::Arrive() {
  SceneObject* parent = object().parent();
  TileCellController* c = parent ? parent->Get<TileCellController>() : nullptr;
  if (c && CanFallFurther()) {
    // One cell at a time: wait while the next cell is still occupied.
    if (c->below->HasTile()) return;
    object().SetParent(&c->below->object(), true);
    c->HandleFalling();
    return;
  }
  SetEnabled(false);
  if (tileCellFull) tileCellFull->Raise(parent);
}

}  // namespace wm
