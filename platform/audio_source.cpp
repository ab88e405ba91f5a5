/*
 * Routes a clip to the engine's audio service as music or effect, passing the source's own mute
 * flag along.
 */
#include "platform/audio_source.h"

#include "platform/audio_service.h"
#include "platform/engine.h"

namespace wm {

void AudioSource::Play() {
  if (clip.empty()) return;
  if (isMusic) engine().audio().PlayMusic(clip, mute);
  else engine().audio().PlayEffect(clip, volume, mute);
}

void AudioSource::SetMute(bool m) {
  mute = m;
  if (isMusic) engine().audio().SetMusicMuted(m);
}

void AudioSource::OnCreate() {
  // OnCreate precedes OnActivate, so a clip started on activation already carries this mute.
  if (engine().audio().muted()) mute = true;
}

void AudioSource::OnActivate() {
  if (playOnActivate) Play();
}

}  // namespace wm
