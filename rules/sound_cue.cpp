/*
 * Offers PlaySound as a named operation; with no source set, the call does nothing.
 */
#include "rules/sound_cue.h"

#include "platform/audio_source.h"

namespace wm {

std::span<const Operation> SoundCue::Operations() const {
  static const Operation ops[] = {WM_OP(SoundCue, PlaySound)};
  return ops;
}

void SoundCue::PlaySound() {
  if (source) source->Play();
}

}  // namespace wm
