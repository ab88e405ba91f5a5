#include "menus/audio_button.h"

#include <exception>

#include "platform/audio_service.h"
#include "platform/audio_source.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/ui.h"

namespace wm {

std::span<const Operation> AudioButton::Operations() const {
  static const Operation ops[] = {WM_OP(AudioButton, AudioButtonPressed)};
  return ops;
}

bool AudioButton::IsOnInStore(const Preferences& prefs) {
  try {
    return prefs.GetInt(AUDIO_STATE, AUDIO_ON) == AUDIO_ON;
  } catch (const std::exception&) {
    return true;  // an unreadable store is a fresh install: sound on
  }
}

void AudioButton::ApplyStoredSetting(Engine& engine) { MuteAllAudio(engine, !IsOnInStore(engine.prefs())); }

bool AudioButton::AudioIsOn() const { return IsOnInStore(engine().prefs()); }

void AudioButton::SetAudioOn(bool audioState) { engine().prefs().SetInt(AUDIO_STATE, audioState ? AUDIO_ON : 0); }

void AudioButton::OnFirstFrame() { Apply(AudioIsOn()); }

void AudioButton::AudioButtonPressed() {
  const bool wanted = !AudioIsOn();
  try {
    SetAudioOn(wanted);
  } catch (const std::exception&) {
    // The store cannot be written (a full disk): the sound still follows the
    // press for this run, it just will not be remembered.
    Apply(wanted);
    return;
  }
  Apply(AudioIsOn());
}

void AudioButton::Apply(bool on) {
  MuteAllAudio(engine(), !on);
  if (on) UpdateSpritesToOn();
  else UpdateSpritesToOff();
}

void AudioButton::MuteAllAudio(Engine& engine, bool mute) {
  // The service first: a music source's flag goes on to the service's music.
  engine.audio().SetMuted(mute);
  for (AudioSource* source : engine.FindAllIncludingInactive<AudioSource>()) source->SetMute(mute);
}

void AudioButton::UpdateSprites(const Sprite* up, const Sprite* down) {
  if (Image* image = object().Get<Image>()) image->sprite = up;
  if (Button* button = object().Get<Button>()) button->spriteStates = Button::SpriteStates{nullptr, down, nullptr, nullptr};
}

void AudioButton::UpdateSpritesToOn() { UpdateSprites(onUp, onDown); }
void AudioButton::UpdateSpritesToOff() { UpdateSprites(offUp, offDown); }

}  // namespace wm
