#pragma once
// Lets an animation event play a sound: the event names PlaySound, which
// plays the AudioSource kept here (so the audio toggle still mutes it).
#include "platform/component.h"

namespace wm {

class AudioSource;

class SoundCue : public Component {
 public:
  WM_COMPONENT(SoundCue)
  AudioSource* source = nullptr;

  void PlaySound();

  std::span<const Operation> Operations() const override;
};

}  // namespace wm
