/*
 * Goes through the object's components in index order and plays only the first undestroyed
 * AudioSource whose clip equals the requested name.
 */
#include "board/board_sounds.h"

#include "platform/audio_source.h"
#include "platform/scene_object.h"

namespace wm {

void PlayBoardSound(const SceneObject& on, std::string_view clip) {
  for (size_t i = 0; i < on.componentCount(); ++i) {
    auto* source = dynamic_cast<AudioSource*>(on.component(i));
    if (source && !source->IsDestroyed() && source->clip == clip) {
      source->Play();
      return;
    }
  }
}

}  // namespace wm
