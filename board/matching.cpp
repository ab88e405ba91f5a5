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

  std::vector<TileCellController*> group;  // G
  cell->GetMatches(group);
  if (group.empty()) return;
  // A group with a tile still moving or animating is left whole; that tile's
  // arrival brings the resolver back.
  for (TileCellController* c : group)
    if (!c->ReadyForMatching()) return;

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
}

}  // namespace wm
