#pragma once
// The mouth: one of three sprites, and a smile that ends by its own timer.
#include <span>

#include "platform/component.h"
#include "platform/sprite.h"

namespace wm {

/// Sits on the mouth layer, whose Image shows the mouth sprite.
class MouthController : public Component {
 public:
  WM_COMPONENT(MouthController)
  float smileTime = 2.0f;  // seconds a smile lasts
  const Sprite* happyMouth = nullptr;
  const Sprite* neutralMouth = nullptr;
  const Sprite* sadMouth = nullptr;
  float smileTimeLeft = 0;  // seconds left of the running smile
  bool smiling = false;     // true while a smile runs

  /// Shows the happy mouth for smileTime seconds (restarts a running smile);
  /// the smile always ends on the sad mouth.
  void Smile();
  /// These change the sprite only; a running smile still ends on sadMouth.
  void SetHappyMouth();
  void SetNeutralMouth();
  void SetSadMouth();

  std::span<const Operation> Operations() const override;

 protected:
  void OnFrame() override;

 private:
  void SetMouthSprite(const Sprite* sprite);
};

}  // namespace wm
