#pragma once
// The sound on/off button. The choice is kept in the preferences store, so it
// survives restarts, and applied to every audio source on the button's first
// frame and on every press.
#include <cstdint>

#include "platform/component.h"

namespace wm {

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
  /// The stored setting: on when the key is absent or holds AUDIO_ON. Scene
  /// builders read it to start their music already muted.
  static bool IsOnInStore(const Preferences& prefs);

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;

 private:
  bool AudioIsOn() const;
  void SetAudioOn(bool audioState);
  /// Mutes or unmutes every source and shows the matching sprites.
  void Apply(bool on);
  void MuteAllAudio(bool mute);
  void UpdateSprites(const Sprite* up, const Sprite* down);
  void UpdateSpritesToOn();
  void UpdateSpritesToOff();
};

}  // namespace wm
