/*
 * Keeps a fixed set of pills falling by reusing them. The first frame makes each pill, gives it
 * size, place and picture, and starts a MovePill task for it. When the pill has dropped out, that
 * task calls PillHasFallen, which renews the same object and starts the next task. The list of
 * pills is shared by the depth ordering and by the search for a free spot.
 */
#include "characters/falling_pills.h"

#include <cassert>

#include "platform/engine.h"
#include "platform/prefab.h"
#include "platform/ui.h"

namespace wm {

namespace {
// A crowded rectangle may have no free spot; after this many tries the last position stands, even
// if pills overlap.
constexpr int kMaxPlacementTries = 100;
// Sizes from here on are not taken for pills when ordering by size.
constexpr float kSizeCeiling = 1000000.0f;

float PillSize(const SceneObject& pill) {
  assert(pill.childCount() > 0 && "FallingPills: the pill template needs a first child with a rect and an Image");
  return pill.child(0)->size.x;
}
}  // namespace

void FallingPills::OnFirstFrame() {
  assert(object().hasRect && "FallingPills: its object needs a rect; pills fall through it");
  assert(pillPrefab && "FallingPills: set pillPrefab");
  width = object().size.x;
  height = object().size.y;
  for (int32_t i = 0; i < numPills; ++i) {
    SceneObject& pill = engine().Instantiate(*pillPrefab, object());
    SetRandomSize(pill);
    falling.push_back(&pill);
    SetRandomOnScreen(pill);
    SetRandomSprite(pill);
    StartTask(MovePill(&pill));
  }
}

float FallingPills::RandomSpeed() { return engine().random().Range(minSpeed, maxSpeed); }
float FallingPills::RandomRotation() { return engine().random().Range(minRotate, maxRotate); }
float FallingPills::GetRandomX() { return engine().random().Range(-width / 2, width / 2); }
float FallingPills::GetRandomY() { return engine().random().Range(-height / 2, height / 2); }

void FallingPills::SetRandomSprite(SceneObject& pill) {
  const int32_t k = engine().random().Range(0, static_cast<int32_t>(fallingSprites.size()));
  Image* image = pill.GetInChildren<Image>();
  // An empty picture list leaves the template's picture.
  if (image && k < static_cast<int32_t>(fallingSprites.size())) image->sprite = fallingSprites[k];
}

void FallingPills::SetRandomSize(SceneObject& pill) {
  assert(pill.childCount() > 0 && "FallingPills: the pill template needs a first child with a rect and an Image");
  const float s = engine().random().Range(minSize, maxSize);
  pill.child(0)->SetRect(s, s);
  // The root becomes a point; the pill's size lives on its first child, where PillSize reads it.
  pill.SetRect(0, 0);
  PutBehindBigger(pill);
}

// Looks for the smallest pill that is strictly bigger. Among sizes 30, 50 and 80, a pill of 40 is
// placed next to the 50.
void FallingPills::PutBehindBigger(SceneObject& pill) {
  const float mine = PillSize(pill);
  const SceneObject* bigger = nullptr;
  float biggerSize = 0;
  for (const SceneObject* other : falling) {
    if (other == &pill) continue;
    const float size = PillSize(*other);
    if (size > mine && size < kSizeCeiling && (!bigger || size < biggerSize)) {
      bigger = other;
      biggerSize = size;
    }
  }
  if (!bigger) {
    // Nothing is bigger, so the pill becomes the last sibling, drawn over the others.
    pill.SetSiblingIndex(static_cast<int>(pill.parent()->childCount()) - 1);
    return;
  }
  // Taking the pill out and putting it at the bigger one's old index lands
  // it directly behind that pill when it came later, directly over it when
  // it came earlier; either way it sits next to the smallest bigger pill.
  pill.SetSiblingIndex(bigger->siblingIndex());
}

namespace {
// Distance to the nearest other pill, capped at 2 x maxSize.
float ClosestOther(const std::vector<SceneObject*>& falling, const SceneObject& pill, float maxSize) {
  // Starting at the cap gives a lone pill 2 x maxSize, which passes the callers' limit of 1.5 x
  // maxSize.
  float closest = 2 * maxSize;
  for (const SceneObject* other : falling) {
    if (other == &pill) continue;
    const float d = Distance(pill.localPosition, other->localPosition);
    if (d < closest) closest = d;
  }
  return closest;
}
}  // namespace

void FallingPills::SetRandomOnScreen(SceneObject& pill) {
  float closest = 0;
  // Starting closest at 0 makes sure a position is tried. With maxSize 40, a spot is taken once
  // the nearest pill is more than 60 away.
  for (int tries = 0; 1.5 * static_cast<double>(maxSize) >= static_cast<double>(closest) && tries < kMaxPlacementTries;
       ++tries) {
    const float x = GetRandomX();
    const float y = GetRandomY();
    pill.localPosition = {x, y, 0};
    closest = ClosestOther(falling, pill, maxSize);
  }
}

void FallingPills::SetRandomAtTop(SceneObject& pill) {
  float closest = 0;
  for (int tries = 0; 1.5 * static_cast<double>(maxSize) >= static_cast<double>(closest) && tries < kMaxPlacementTries;
       ++tries) {
    const float x = GetRandomX();
    // Only x is random here. With height 600 and maxSize 40 the pill starts at y 340, 40 above the
    // top edge at 300.
    pill.localPosition = {x, height / 2 + maxSize, 0};
    closest = ClosestOther(falling, pill, maxSize);
  }
}

void FallingPills::PillHasFallen(SceneObject* pill, bool renewedThisFrame) {
  // Spacing goes by maxSize, not by the pill's own size, so the place can be chosen before the new
  // size is drawn.
  SetRandomAtTop(*pill);
  SetRandomSize(*pill);
  SetRandomSprite(*pill);
  StartTask(MovePill(pill, renewedThisFrame));
}

Task FallingPills::MovePill(SceneObject* pill, bool renewedThisFrame) {
  // Speed and spin are drawn once and hold for the whole fall.
  const float fallSpeed = RandomSpeed();
  const float rotSpeed = RandomRotation();
  for (bool firstStep = true;; firstStep = false) {
    const float dt = engine().frameTime();
    pill->localRotation += rotSpeed * dt;
    // Straight down on screen, whatever the spin.
    Vec3 world = pill->worldPosition();
    world.y -= fallSpeed * dt;
    pill->SetWorldPosition(world);
    // The bottom edge is at -height / 2, so the pill sinks a tenth of the height further before
    // renewal: with height 600, to -360 instead of -300.
    if (static_cast<double>(pill->localPosition.y) <= -0.6 * static_cast<double>(height)) {
      if (firstStep && renewedThisFrame) {
        co_await NextFrame{};
        PillHasFallen(pill, false);
      } else {
        PillHasFallen(pill, true);
      }
      // The task started by the renewal moves the pill from here on; carrying on would move it
      // twice per frame.
      co_return;
    }
    co_await NextFrame{};
  }
}

}  // namespace wm
