/*
 * Dresses a layered figure from a patient's data: pictures and tints go onto the layer images,
 * face parts go to the eyes and mouth, and each sickness adds overlay copies as siblings of the
 * layers. No pointers to those copies are kept. RemoveSickness() walks the same slot table, finds
 * each copy again by its template's name under the anchor's parent, and starts a task that fades
 * it. Sprites may be updated repeatedly, but overlays are applied only on the first update.
 */
#include "characters/character_controller.h"

#include <cassert>
#include <string_view>

#include "characters/eyes_controller.h"
#include "characters/face_parts.h"
#include "characters/legs_controller.h"
#include "characters/mouth_controller.h"
#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/prefab.h"
#include "platform/ui.h"

namespace wm {

namespace {

enum class Placement { Behind, After };

/// Where each overlay template of a sickness goes. Applying and removing
/// walk this one table, so both always agree on anchors and order.
struct OverlaySlot {
  // Names the field of Sickness that holds this slot's template, so one loop can serve every kind
  // of overlay.
  const Prefab* Sickness::*prefab;
  enum Layer { Legs, Body, Face, Eyes, Hair } layer;
  Placement placement;
};

// Slots are applied from top to bottom. A sickness that leaves a template null simply skips that
// slot.
constexpr OverlaySlot kOverlaySlots[] = {
    {&Sickness::behindLegsPrefab, OverlaySlot::Legs, Placement::Behind},
    {&Sickness::frontLegsPrefab, OverlaySlot::Legs, Placement::After},
    {&Sickness::behindBodyPrefab, OverlaySlot::Body, Placement::Behind},
    {&Sickness::frontBodyPrefab, OverlaySlot::Body, Placement::After},
    {&Sickness::frontFacePrefab, OverlaySlot::Face, Placement::After},
    {&Sickness::frontEyesPrefab, OverlaySlot::Eyes, Placement::After},
    {&Sickness::frontHairPrefab, OverlaySlot::Hair, Placement::After},
};

Image& ImageOn(SceneObject& o) {
  Image* image = o.Get<Image>();
  assert(image && "CharacterController: every layer object needs an Image (legs and eyes included)");
  return *image;
}

}  // namespace

std::span<const Operation> CharacterController::Operations() const {
  // Smile also serves handlers that pass a scene object: it is dropped.
  static const Operation ops[] = {
      WM_OP(CharacterController, UpdateSprites),
      WM_OP(CharacterController, Smile),
  };
  return ops;
}

// The pointer is kept and read again by later UpdateSprites() calls, so the patient must stay
// alive as long as it is set here.
void CharacterController::UpdateSprites(const Patient* patient) {
  character = patient;
  UpdateSprites();
}

void CharacterController::UpdateSprites() {
  assert(character && "CharacterController: set `character` before UpdateSprites");
  assert(body && face && hair && legs && eyes && mouth &&
         "CharacterController: wire body, face, hair, legs, eyes and mouth to the figure's layers");

  ImageOn(legs->object()).sprite = character->legs;
  body->sprite = character->body;
  face->sprite = character->face;
  hair->sprite = character->hair;

  // The eye image itself changes at the eyes' next blink step.
  GiveFaceParts(*character, *eyes, *mouth);
  mouth->SetNeutralMouth();

  // White first, so a patient without a tint does not keep an earlier one's.
  face->color = Color::White();
  hair->color = Color::White();
  body->color = Color::White();
  if (character->skinColour) face->color = character->skinColour->colour;
  if (character->hairColour) hair->color = character->hairColour->colour;
  if (character->bodyColour) body->color = character->bodyColour->colour;

  // Without this flag every further update would stack another set of overlay copies on the
  // figure.
  if (sicknessApplied) return;
  sicknessApplied = true;
  for (const Sickness* sickness : character->sicknesses) ApplySickness(sickness);
}

void CharacterController::Smile() {
  assert(mouth && "CharacterController: wire `mouth` before Smile");
  mouth->Smile();
}

void CharacterController::Smile(SceneObject*) { Smile(); }

void CharacterController::IsWalking(bool walking) {
  assert(legs && "CharacterController: wire `legs` before IsWalking");
  if (walking)
    legs->IsWalking();
  else
    legs->IsStationary();
}

namespace {
// Hair leaves the switch and is returned below it, so every path yields a layer object. The layers
// must be wired before this is called.
SceneObject& Anchor(const CharacterController& c, OverlaySlot::Layer layer) {
  switch (layer) {
    case OverlaySlot::Legs: return c.legs->object();
    case OverlaySlot::Body: return c.body->object();
    case OverlaySlot::Face: return c.face->object();
    case OverlaySlot::Eyes: return c.eyes->object();
    case OverlaySlot::Hair: break;
  }
  return c.hair->object();
}
}  // namespace

void CharacterController::ApplySickness(const Sickness* sickness) {
  if (!sickness) return;
  for (const OverlaySlot& slot : kOverlaySlots) {
    const Prefab* prefab = sickness->*slot.prefab;
    if (!prefab) continue;
    SceneObject& anchor = Anchor(*this, slot.layer);
    if (slot.placement == Placement::Behind)
      InsertBehind(prefab, anchor);
    else
      InsertAfter(prefab, anchor);
  }
  // Eye colour is a tint on the eye image, not an overlay, so it lies outside the slot table. With
  // several sicknesses the last one that has a colour wins.
  if (sickness->eyeColour) ImageOn(eyes->object()).color = sickness->eyeColour->colour;
}

// With legs, body and face at 0, 1 and 2, a copy for behind the body is created at 3 and moved to
// 1, which pushes the body to 2. A later copy for the same anchor lands between the earlier one
// and the body.
void CharacterController::InsertBehind(const Prefab* prefab, SceneObject& anchor) {
  assert(anchor.parent() && "CharacterController: a layer that takes overlays needs a parent");
  SceneObject& copy = engine().Instantiate(*prefab, *anchor.parent());
  // The copy is last, so the anchor's index is the one it had before.
  copy.SetSiblingIndex(anchor.siblingIndex());
}

void CharacterController::InsertAfter(const Prefab* prefab, SceneObject& anchor) {
  assert(anchor.parent() && "CharacterController: a layer that takes overlays needs a parent");
  SceneObject& copy = engine().Instantiate(*prefab, *anchor.parent());
  // With the body at 1 the copy goes to 2, directly after it. A second sickness using the same
  // slot slips in between the body and the first copy, so the earlier overlay stays further along
  // in the order.
  copy.SetSiblingIndex(anchor.siblingIndex() + 1);
}

// Returns null when no sibling carries the template's name, which FadeOut accepts, so removing a
// sickness that was never applied adds no fade.
SceneObject* CharacterController::FindPrefab(const Prefab* prefab, SceneObject& anchor) {
  SceneObject* parent = anchor.parent();
  if (!parent) return nullptr;
  // Copies are named after their template, so the name is the only link
  // needed; the first match in drawing order wins.
  for (size_t i = 0; i < parent->childCount(); ++i) {
    SceneObject* candidate = parent->child(i);
    // A prefix test, so a copy whose name has something added after the template's name is still
    // found. Template names used under one parent should therefore not begin with one another.
    if (std::string_view(candidate->name()).starts_with(prefab->name)) return candidate;
  }
  return nullptr;
}

void CharacterController::RemoveSickness(const Sickness* sickness) {
  if (!sickness) return;
  for (const OverlaySlot& slot : kOverlaySlots) {
    const Prefab* prefab = sickness->*slot.prefab;
    if (!prefab) continue;
    FadeOut(FindPrefab(prefab, Anchor(*this, slot.layer)));
  }
  // White undoes the tint whichever sickness set it, so an eye colour from another sickness is
  // cleared as well.
  if (sickness->eyeColour) ImageOn(eyes->object()).color = Color::White();
}

void CharacterController::FadeOut(SceneObject* overlay) {
  if (!overlay) return;
  StartTask(FadeObjectOut(overlay));
}

// Lowers the overlay's alpha in a straight line over fadeOutTime seconds: with a time of 2, half a
// second in gives 0.75. The object itself is not destroyed; it stays among the siblings at alpha
// 0.
Task CharacterController::FadeObjectOut(SceneObject* overlay) {
  float elapsed = 0;
  FadeGroup* group = overlay->Get<FadeGroup>();
  for (;;) {
    elapsed += engine().frameTime();
    // Without a fade group, or already faded: nothing to do.
    if (!group || group->alpha == 0) co_return;
    // A fade time of zero or less goes straight to 0 and avoids dividing by zero.
    group->alpha = fadeOutTime > 0 ? 1 - elapsed / fadeOutTime : 0;
    // The last frame usually overshoots: at 2.1 of 2 seconds the formula gives -0.05, which is set
    // back to exactly 0. That exact value is also what the check above recognises as already
    // faded.
    if (elapsed >= fadeOutTime) {
      group->alpha = 0;
      co_return;
    }
    co_await NextFrame{};
  }
}

}  // namespace wm
