#pragma once
// A patient figure made of image layers. UpdateSprites fills the layers from
// a Patient and, the first time only, inserts copies of each sickness's
// overlay templates next to their anchor layers. RemoveSickness finds those
// copies again by the template's name and fades them out.
#include <span>

#include "platform/component.h"
#include "platform/task.h"

namespace wm {

class EyesController;
class Image;
class LegsController;
class MouthController;
class SceneObject;
struct Patient;
struct Prefab;
struct Sickness;

/// Sits on the figure's root object.
class CharacterController : public Component {
 public:
  WM_COMPONENT(CharacterController)
  const Patient* character = nullptr;  // the patient shown; set before UpdateSprites
  Image* body = nullptr;               // body layer
  Image* face = nullptr;               // face layer (skin)
  Image* hair = nullptr;               // hair layer
  LegsController* legs = nullptr;      // legs layer; its object carries the legs' Image and Animator
  EyesController* eyes = nullptr;      // eyes layer; its object's Image colour is the eye colour
  MouthController* mouth = nullptr;    // mouth layer
  float fadeOutTime = 3.0f;            // seconds an overlay takes to fade out

  /// Fills every layer from `character`; adds the sickness overlays the first time only.
  void UpdateSprites();
  /// Sets `character`, then UpdateSprites().
  void UpdateSprites(const Patient* patient);
  /// The mouth smiles for its smileTime.
  void Smile();
  /// Same as Smile(); the form of event-channel handlers. The object is ignored.
  void Smile(SceneObject* ignored);
  /// True sets the legs walking, false standing.
  void IsWalking(bool walking);
  /// Fades out the sickness's overlays and takes away its eye colour.
  void RemoveSickness(const Sickness* sickness);

  std::span<const Operation> Operations() const override;

 private:
  void ApplySickness(const Sickness* sickness);
  void InsertBehind(const Prefab* prefab, SceneObject& anchor);
  void InsertAfter(const Prefab* prefab, SceneObject& anchor);
  /// The first sibling of the anchor (anchor included) whose name begins with the template's name.
  SceneObject* FindPrefab(const Prefab* prefab, SceneObject& anchor);
  void FadeOut(SceneObject* overlay);
  Task FadeObjectOut(SceneObject* overlay);

  bool sicknessApplied = false;  // set by the first UpdateSprites, never cleared
};

}  // namespace wm
