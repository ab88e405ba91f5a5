#include "menus/scene_controller.h"

#include <cassert>

#include "menus/scene_names.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace wm {

std::span<const Operation> SceneController::Operations() const {
  static const Operation ops[] = {
      WM_OP(SceneController, GoMainScene),
      WM_OP(SceneController, GoPlayScene),
      WM_OP(SceneController, FadeOutComplete),
  };
  return ops;
}

void SceneController::GoMainScene() { LoadScene(kMainScene); }

void SceneController::GoPlayScene() { LoadScene(kPlayScene); }

void SceneController::LoadScene(const std::string& sceneName) {
  lastScene = engine().activeSceneName();
  currentScene = sceneName;
  Animator* animator = object().Get<Animator>();
  assert(animator && "SceneController needs the fade's Animator on its own object (see BuildFade)");
  animator->SetTrigger("FadeOut");
}

void SceneController::FadeOutComplete() { engine().LoadScene(currentScene); }

void SceneController::OnLateFrame() {
  // The fade takes the pointer only while it can be seen, so a clear fade
  // never keeps the player from the screen below it.
  if (auto* image = object().Get<Image>()) image->raycastTarget = image->color.a > 0.0f;
}

}  // namespace wm
