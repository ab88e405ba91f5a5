#pragma once
// The sound on/off button. The choice is kept in the preferences store, so it
// survives restarts, and applied on the button's first frame and on every
// press: to every audio source and to the audio service itself, which
// silences what no source owns (button clicks, music left from the last
// scene) and what is made later. Scenes apply it as they start
// (ApplyStoredSetting), so a scene whose button sits in a closed dialog is
// silent from its first frame too.
#include <cstdint>

#include "platform/component.h"

namespace wm {

class Engine;
class Preferences;
struct Sprite;

class AudioButton : public Component {
 public:
  WM_COMPONENT(AudioButton)
  static constexpr const char* AUDIO_STATE = "GAME_AUDIO";  // preferences key of the setting
  static constexpr int32_t AUDIO_ON = 1;                    // stored value for "on"; also the default

  const Sprite* onUp = nullptr;     // face while audio is on
  const Sprite* onDown = nullptr;   // pressed face while audio is on
  const Sprite* offUp = nullptr;    // face while audio is off
  const Sprite* offDown = nullptr;  // pressed face while audio is off

  /// Bound to the button's press: flips the stored setting and applies it.
  void AudioButtonPressed();
  /// The stored setting: on when the key is absent or holds AUDIO_ON.
  static bool IsOnInStore(const Preferences& prefs);
  /// Applies the stored setting to the audio service and every source. Scene
  /// builders call it before they make anything, so every source of the
  /// scene is made with it and nothing is heard that should not be.
  static void ApplyStoredSetting(Engine& engine);

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;

 private:
  bool AudioIsOn() const;
  void SetAudioOn(bool audioState);
  /// Mutes or unmutes every source and shows the matching sprites.
  void Apply(bool on);
  static void MuteAllAudio(Engine& engine, bool mute);
  void UpdateSprites(const Sprite* up, const Sprite* down);
  void UpdateSpritesToOn();
  void UpdateSpritesToOff();
};

}  // namespace wm
