#include "board/tile_cell_controller.h"

#include <algorithm>
#include <cassert>

#include "board/tile_cell_spawner.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "platform/particle_emitter.h"
#include "platform/scene_object.h"

namespace wm {
namespace {

bool Contains(const std::vector<TileCellController*>& list, const TileCellController* cell) {
  return std::find(list.begin(), list.end(), cell) != list.end();
}

void AddUnique(std::vector<TileCellController*>& list, TileCellController* cell) {
  if (!Contains(list, cell)) list.push_back(cell);
}

TileController* FirstLiveTile(const SceneObject& o) {
  if (!o.activeInHierarchy()) return nullptr;
  if (auto* t = o.Get<TileController>(); t && !t->destroyed && !o.destroyed()) return t;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (TileController* t = FirstLiveTile(*o.child(i))) return t;
  return nullptr;
}

/// Moves a tile under another parent and back without any drift: the
/// look-ahead must leave the board exactly as it found it.
struct SavedPlacement {
  SceneObject* object;
  Vec3 position;
  Vec3 scale;
  float rotation;
  explicit SavedPlacement(SceneObject& o)
      : object(&o), position(o.localPosition), scale(o.localScale), rotation(o.localRotation) {}
  void Restore(SceneObject& parent) const {
    object->SetParent(&parent, true);
    object->localPosition = position;
    object->localScale = scale;
    object->localRotation = rotation;
  }
};

}  // namespace

std::span<const Operation> TileCellController::Operations() const {
  static const Operation ops[] = {
      WM_OP(TileCellController, HandleFalling),
      WM_OP(TileCellController, PlayWhite),
      WM_OP(TileCellController, PlayYellow),
  };
  return ops;
}

void TileCellController::OnFirstFrame() { ps = object().Get<ParticleEmitter>(); }

TileController* TileCellController::GetTile() const { return FirstLiveTile(object()); }

bool TileCellController::Matches(const TileCellController* otherController) const {
  if (!otherController) return false;
  const TileController* mine = GetTile();
  if (!mine) return false;
  const TileController* theirs = otherController->GetTile();
  if (!theirs) return false;
  return mine->Matches(theirs);
}

TileCellController* TileCellController::MatchAbove() const { return Matches(above) ? above : nullptr; }
TileCellController* TileCellController::MatchBelow() const { return Matches(below) ? below : nullptr; }
TileCellController* TileCellController::MatchLeft() const { return Matches(left) ? left : nullptr; }
TileCellController* TileCellController::MatchRight() const { return Matches(right) ? right : nullptr; }

// A run grows by comparing neighbours pairwise, never with the starting cell:
// two-colour kinds can link kinds that do not match each other.
void TileCellController::GetColMatches(std::vector<TileCellController*>& matches) {
  TileCellController* run[64];
  size_t n = 0;
  run[n++] = this;
  for (TileCellController* c = this; c->Matches(c->above) && n < 64; c = c->above) run[n++] = c->above;
  for (TileCellController* c = this; c->Matches(c->below) && n < 64; c = c->below) run[n++] = c->below;
  if (n < 3) return;
  for (size_t i = 0; i < n; ++i) AddUnique(matches, run[i]);
}

void TileCellController::GetRowMatches(std::vector<TileCellController*>& matches) {
  TileCellController* run[64];
  size_t n = 0;
  run[n++] = this;
  for (TileCellController* c = this; c->Matches(c->left) && n < 64; c = c->left) run[n++] = c->left;
  for (TileCellController* c = this; c->Matches(c->right) && n < 64; c = c->right) run[n++] = c->right;
  if (n < 3) return;
  for (size_t i = 0; i < n; ++i) AddUnique(matches, run[i]);
}

void TileCellController::GetMatches(std::vector<TileCellController*>& matches) {
  // Breadth first over runs: from each cell of a run, follow its
  // perpendicular run when that too is three or more long.
  std::vector<TileCellController*> queue{this};
  std::vector<TileCellController*> scratch;
  for (size_t head = 0; head < queue.size(); ++head) {
    TileCellController* q = queue[head];
    q->GetColMatches(scratch);
    q->GetRowMatches(scratch);
    for (TileCellController* x : scratch) {
      if (Contains(matches, x)) continue;
      matches.push_back(x);
      queue.push_back(x);
    }
    scratch.clear();
  }
}

bool TileCellController::HasMatches() {
  // The group is non-empty exactly when this cell's own column or row run
  // is three or more long, so the search can stop there.
  int vertical = 1;
  for (TileCellController* c = this; c->Matches(c->above); c = c->above) ++vertical;
  for (TileCellController* c = this; c->Matches(c->below); c = c->below) ++vertical;
  if (vertical >= 3) return true;
  int horizontal = 1;
  for (TileCellController* c = this; c->Matches(c->left); c = c->left) ++horizontal;
  for (TileCellController* c = this; c->Matches(c->right); c = c->right) ++horizontal;
  return horizontal >= 3;
}

std::vector<TileController*> TileCellController::MatchesIfMoved(TileCellController* other) {
  std::vector<TileController*> result;
  if (!other) return result;
  TileController* t = GetTile();
  TileController* u = other->GetTile();
  if (!t || !u || t->IsFrozen() || u->IsFrozen()) return result;

  const SavedPlacement tBefore(t->object()), uBefore(u->object());
  t->object().SetParent(&other->object(), true);
  u->object().SetParent(&object(), true);
  std::vector<TileCellController*> group;
  other->GetMatches(group);
  tBefore.Restore(object());
  uBefore.Restore(other->object());

  if (group.empty()) return result;
  // The group names cells; let it name the tile that would move (this
  // cell's) instead of the one that sits in `other` now.
  if (!Contains(group, this)) {
    std::erase(group, other);
    group.push_back(this);
  }
  result.reserve(group.size());
  for (TileCellController* cell : group)
    if (TileController* tile = cell->GetTile()) result.push_back(tile);
  return result;
}

void TileCellController::AllTileCellsOnColAndRow(std::vector<TileCellController*>& all) {
  AddUnique(all, this);
  for (TileCellController* c = left; c; c = c->left) AddUnique(all, c);
  for (TileCellController* c = right; c; c = c->right) AddUnique(all, c);
  for (TileCellController* c = above; c; c = c->above) AddUnique(all, c);
  for (TileCellController* c = below; c; c = c->below) AddUnique(all, c);
}

bool TileCellController::ReadyForMatching() const {
  const TileController* tile = GetTile();
  return tile && tile->ReadyForMatching();
}

void TileCellController::HandleFalling() {
  TileCellController* c = this;
  for (;;) {
    // A frozen tile never falls: woken, it would only count as moving until
    // its next step, holding up any group it belongs to without announcing
    // that it is at rest again.
    if (TileController* tile = c->GetTile(); tile && !tile->IsFrozen()) {
      if (tile->tileFalling) tile->tileFalling->SetEnabled(true);
    }
    if (!c->above) break;
    c = c->above;
  }
  // c is the top of the column: new tiles only ever enter here.
  if (c->HasTile()) return;
  auto* spawner = c->object().Get<TileCellSpawner>();
  assert(spawner && "HandleFalling: the top cell has no TileCellSpawner; the cell template must carry one");
  if (!spawner) return;
  if (SceneObject* made = spawner->SpawnTileAbove()) {
    if (auto* falling = made->Get<TileFalling>()) falling->SetEnabled(true);
  }
}

ParticleEmitter* TileCellController::Emitter() {
  if (!ps) ps = object().Get<ParticleEmitter>();
  return ps;
}

void TileCellController::PlayWhite() {
  if (ParticleEmitter* e = Emitter()) {
    e->startColor = WHITE;
    e->Play();
  }
}

void TileCellController::PlayYellow() {
  if (ParticleEmitter* e = Emitter()) {
    e->startColor = YELLOW;
    e->Play();
  }
}

}  // namespace wm
