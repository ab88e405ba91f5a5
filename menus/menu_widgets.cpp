#include "menus/menu_widgets.h"

#include "menus/atlas_loader.h"
#include "menus/audio_button.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace wm {

AudioButton& BuildAudioButton(SceneObject& parent, Vec3 position) {
  Engine& engine = parent.engine();
  // The round backdrop is the icon's parent so that it is drawn first.
  SceneObject& round = engine.CreateObject("AudioButtonRound", &parent);
  round.localPosition = position;
  round.SetRect(120, 120);
  auto& backdrop = round.Add<Image>();
  backdrop.sprite = SpriteNamed("button_round");
  backdrop.raycastTarget = false;

  SceneObject& icon = engine.CreateObject("AudioButton", &round);
  icon.SetRect(96, 96);
  auto& image = icon.Add<Image>();
  image.sprite = SpriteNamed("icon_audio_on");
  auto& button = icon.Add<Button>();
  button.focusShape = &round;  // the ring goes round the round backdrop
  button.focusRadius = 60;
  auto& audio = icon.Add<AudioButton>();
  audio.onUp = SpriteNamed("icon_audio_on");
  audio.offUp = SpriteNamed("icon_audio_off");
  // The icon art has no separate pressed faces.
  audio.onDown = audio.onUp;
  audio.offDown = audio.offUp;
  button.onClick.Add(audio, "AudioButtonPressed");
  return audio;
}

AtlasLoader& EnsureAtlasLoader(Engine& engine) {
  if (AtlasLoader* loader = engine.Find<AtlasLoader>()) return *loader;
  SceneObject& o = engine.CreateObject("AtlasLoader", &engine.persistentRoot());
  return o.Add<AtlasLoader>();
}

}  // namespace wm
