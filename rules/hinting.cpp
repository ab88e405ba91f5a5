#include "rules/hinting.h"

#include <cmath>

#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace wm {

std::span<const Operation> Hinting::Operations() const {
  static const Operation ops[] = {WM_OP(Hinting, MoveMade)};
  return ops;
}

void Hinting::MoveMade() {
  SetEnabled(true);
  timeSinceLastMove = 0;
  ClearHint();
}

void Hinting::ClearHint() {
  if (hasHints)
    for (TileController* tile : engine().FindAll<TileController>()) tile->Throbbing(false);
  hasHints = false;
  hintFrom_ = hintTo_ = nullptr;
  if (arrow) arrow->SetActive(false);
}

void Hinting::ShowArrow() {
  if (!arrow || !hintFrom_ || !hintTo_) return;
  const Vec3 from = hintFrom_->object().worldPosition();
  const Vec3 to = hintTo_->object().worldPosition();
  arrow->SetWorldPosition({(from.x + to.x) / 2, (from.y + to.y) / 2, 0});
  constexpr float kDegrees = 180.0f / 3.14159265f;
  arrow->localRotation = std::atan2(to.y - from.y, to.x - from.x) * kDegrees;
  arrow->SetActive(true);
}

void Hinting::OnLateFrame() {
  if (hasHints) {
    // Shown while tiles were still moving: wait for the rest, then keep the
    // hint only if its swap still matches the tiles that throb.
    if (!BoardIsStill()) return;
    if (HintStillHolds()) {
      SetEnabled(false);
      return;
    }
    ClearHint();
    timeSinceLastMove = 0;
    return;
  }
  timeSinceLastMove += engine().frameTime();
  if (timeSinceLastMove < timeBeforeHint) return;

  const auto tiles = GetRandomMatch();
  if (!tiles || tiles->size() <= 2) {
    // No move at all: give the player a fresh board, but only once nothing
    // moves, or the clearing would fight the tiles still on their way.
    if (BoardIsStill()) DropBottom();
    timeSinceLastMove = 0;
    return;
  }
  for (TileController* tile : *tiles) {
    if (!tile->ReadyForMatching()) {
      timeSinceLastMove = 0;
      return;
    }
  }
  for (TileController* tile : *tiles) tile->Throbbing(true);
  hasHints = true;
  ShowArrow();
  // At rest the hint stays until the next move. While a cascade goes on the
  // check stays on, to look at the hint again once the board rests.
  if (BoardIsStill()) SetEnabled(false);
}

bool Hinting::HintStillHolds() {
  if (!hintFrom_ || !hintTo_) return false;
  const std::vector<TileController*> tiles = hintFrom_->MatchesIfMoved(hintTo_);
  if (tiles.size() <= 2) return false;
  size_t throbbing = 0;
  for (const TileController* tile : engine().FindAll<TileController>())
    if (!tile->destroyed && tile->GetAnimator() && tile->GetAnimator()->GetBool("Throbbing")) ++throbbing;
  if (throbbing != tiles.size()) return false;
  for (const TileController* tile : tiles)
    if (!tile->GetAnimator() || !tile->GetAnimator()->GetBool("Throbbing")) return false;
  return true;
}

std::optional<std::vector<TileController*>> Hinting::GetRandomMatch() {
  std::vector<TileCellController*> cells = engine().FindAll<TileCellController>();
  Shuffle(cells, engine().random());
  for (TileCellController* cell : cells) {
    for (TileCellController* neighbour : {cell->above, cell->left, cell->right, cell->below}) {
      if (!neighbour) continue;
      std::vector<TileController*> tiles = cell->MatchesIfMoved(neighbour);
      if (!tiles.empty()) {
        hintFrom_ = cell;
        hintTo_ = neighbour;
        return tiles;
      }
    }
  }
  return std::nullopt;
}

bool Hinting::BoardIsStill() const {
  for (const TileController* tile : engine().FindAll<TileController>())
    if (!tile->ReadyForMatching()) return false;
  return true;
}

void Hinting::DropBottom() {
  // A stuck board is cleared completely: a fresh board serves the player
  // better than shifting the bottom row. The columns refill from the top
  // through the ordinary fall and spawn, and the new tiles resolve as usual.
  for (TileCellController* cell : engine().FindAll<TileCellController>()) {
    TileController* tile = cell->GetTile();
    if (!tile) continue;
    tile->DestroySelf();
    cell->PlayWhite();
    cell->HandleFalling();
  }
}

void Hinting::Shuffle(std::vector<TileCellController*>& tileCells, Random& random) {
  std::vector<TileCellController*> pool = tileCells;
  for (size_t i = 0; i < tileCells.size(); ++i) {
    const auto k = static_cast<size_t>(random.Range(0, static_cast<int32_t>(pool.size())));
    tileCells[i] = pool[k];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

}  // namespace wm
