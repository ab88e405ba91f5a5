#include "board/matching.h"

#include <algorithm>
#include <vector>

#include "board/board_sounds.h"
#include "board/matching_stats.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "platform/animator.h"
#include "platform/scene_object.h"

namespace wm {
namespace {
bool Contains(const std::vector<TileCellController*>& list, const TileCellController* cell) {
  return std::find(list.begin(), list.end(), cell) != list.end();
}

// A tile whose matched animation is asked for or playing, or that is
// vanishing after it, was resolved by an earlier group: a bomb among those
// went off then, and a line that catches it again does not count it twice.
bool AlreadyResolving(const TileController& tile) {
  const Animator* a = tile.GetAnimator();
  return a && (a->IsTriggerSet("Matched") || a->IsInState("Matched") || a->IsInState("NonScoreMatch"));
}
}  // namespace

std::span<const Operation> Matching::Operations() const {
  static const Operation ops[] = {WM_OP_OBJ(Matching, CheckForMatches)};
  return ops;
}

void Matching::CheckForMatches(SceneObject* go) {
  if (!go) return;
  TileCellController* cell = go->Get<TileCellController>();
  if (!cell && go->parent()) cell = go->parent()->Get<TileCellController>();
  if (!cell) return;
  Resolve(*cell);
  ResolveWaiting();
}

void Matching::ResolveWaiting() {
  // Each remembered cell is looked at once per call, and remembered again
  // only if its group is still held up. A cell whose tile a group resolved
  // since drops out: its whole group went with it.
  std::vector<TileCellController*> cells;
  cells.swap(waiting_);
  for (TileCellController* c : cells) {
    if (c->IsDestroyed()) continue;
    const TileController* tile = c->GetTile();
    if (tile && AlreadyResolving(*tile)) continue;
    Resolve(*c);
  }
}

Matching::Result Matching::Resolve(TileCellController& cell) {
  std::vector<TileCellController*> group;  // G
  cell.GetMatches(group);
  if (group.empty()) return Result::NoRun;
  // A group with a tile still moving or animating is left whole, and kept
  // for a later look: that tile's own arrival may be announced for another
  // cell, below this group, when it only falls through it.
  for (TileCellController* c : group) {
    if (c->ReadyForMatching()) continue;
    for (TileCellController* g : group)
      if (!Contains(waiting_, g)) waiting_.push_back(g);
    return Result::HeldUp;
  }

  std::vector<TileCellController*> bombs;  // B
  for (TileCellController* c : group)
    if (c->GetTile()->IsBomb()) bombs.push_back(c);

  // Every bomb on the row or column of a bomb that goes off goes off too.
  std::vector<TileCellController*> lines;  // A
  size_t n = 0;
  while (n != bombs.size()) {
    n = bombs.size();
    lines.clear();
    for (size_t i = 0; i < n; ++i) bombs[i]->AllTileCellsOnColAndRow(lines);
    for (TileCellController* c : lines) {
      TileController* tile = c->GetTile();
      if (!tile) continue;
      if (tile->IsBomb() && !Contains(bombs, c)) bombs.push_back(c);
      if (!Contains(group, c)) group.push_back(c);
    }
  }
  lines.clear();
  for (TileCellController* b : bombs) {
    b->AllTileCellsOnColAndRow(lines);
    if (!AlreadyResolving(*b->GetTile())) ++MatchingStats::bombsExploded;
  }

  for (TileCellController* c : lines) c->PlayYellow();
  if (!lines.empty()) {
    if (boardAnimator) boardAnimator->SetTrigger("Shaking");
    PlayBoardSound(object(), "bomb");
  }
  PlayBoardSound(object(), "match");
  ++MatchingStats::groupsResolved;
  for (TileCellController* c : group)
    if (TileController* tile = c->GetTile()) tile->Matched();
  return Result::Resolved;
}

}  // namespace wm
