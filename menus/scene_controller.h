#pragma once
// Every scene change goes through here: a request records where the game
// comes from and where it goes and starts the fade-out; the scene is loaded
// only when the fade-out's last frame calls FadeOutComplete.
#include <string>

#include "platform/component.h"

namespace wm {

class SceneController : public Component {
 public:
  WM_COMPONENT(SceneController)
  // One copy for the whole run, kept across scene loads. Tests assign "" to start afresh.
  static inline std::string lastScene;     // scene active when the latest change was requested
  static inline std::string currentScene;  // scene asked for by the latest change

  void GoMainScene();
  void GoPlayScene();
  /// Fade-out animation event: loads currentScene.
  void FadeOutComplete();

  std::span<const Operation> Operations() const override;

 protected:
  void OnLateFrame() override;

 private:
  void LoadScene(const std::string& sceneName);
};

}  // namespace wm
