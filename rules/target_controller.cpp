#include "rules/target_controller.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "board/tile_controller.h"
#include "content/content_model.h"
#include "events/game_event.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/particle_emitter.h"
#include "platform/scene_object.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "state/game_state.h"

namespace wm {

void TargetController::OnFirstFrame() {
  animator = object().Get<Animator>();
  gameState = engine().Find<GameState>();
  assert(gameState && "TargetController: no GameState in the loaded scenes; build one with the scene");
  // A new level starts here: the state survives from the level before.
  gameState->score = 0;
  gameState->currentSickness = 0;
  patient = gameState->CurrentPatient();
  currentCount = targetCount;
  UpdateTarget();
}

int TargetController::SortByX(const TargetController* p1, const TargetController* p2) {
  const float a = p1->object().localPosition.x, b = p2->object().localPosition.x;
  return a < b ? -1 : (a > b ? 1 : 0);
}

int TargetController::GetTileIndex() {
  if (idx >= 0) return idx;
  auto all = engine().FindAll<TargetController>();
  std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return SortByX(a, b) < 0; });
  idx = static_cast<int>(std::find(all.begin(), all.end(), this) - all.begin());
  return idx;
}

void TargetController::UpdateTarget() {
  const size_t i = static_cast<size_t>(GetTileIndex());
  const Sickness& sickness = *patient->sicknesses[static_cast<size_t>(gameState->currentSickness)];
  assert(i < sickness.tiles.size() && "a sickness lists fewer tiles than there are target counters");
  targetTile = sickness.tiles[i];
  // TRANSLATORS: beside a pill: how many of it are still to collect.
  if (targetText) targetText->text = Fill(Tr("x{0}"), currentCount);
  if (targetImage) targetImage->sprite = targetTile->tileSprite;
}

bool TargetController::Matches(TileController* tile) {
  // Tiles already flying here will use up what is left. A tile that arrived
  // this frame has been counted already and is only waiting for the end of
  // the frame to be removed: it is no longer in flight.
  int inFlight = 0;
  if (targetImage) {
    const SceneObject& image = targetImage->object();
    for (size_t i = 0; i < image.childCount(); ++i) {
      const SceneObject& child = *image.child(i);
      const TileController* t = child.Get<TileController>();
      if (!child.destroyed() && !(t && t->destroyed)) ++inFlight;
    }
  }
  if (currentCount - inFlight < 1) return false;
  // By picture: two kinds that look alike both count.
  return tile && tile->tileImage && targetTile && tile->tileImage->sprite == targetTile->tileSprite;
}

void TargetController::Scored() {
  --currentCount;
  UpdateTarget();
  if (animator) animator->SetTrigger("Throb");
  if (ps) ps->Play();
  if (scoreMatchMade) scoreMatchMade->Raise(nullptr);
}

}  // namespace wm
