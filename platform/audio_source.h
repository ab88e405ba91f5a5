#pragma once
// An audio source: plays one effect or music loop through the engine's audio
// service, unless muted. The audio toggle mutes every source, including those
// on inactive objects; a source made while the service is muted (sound off)
// starts muted.
#include <string>

#include "platform/component.h"

namespace wm {

class AudioSource : public Component {
 public:
  WM_COMPONENT(AudioSource)
  std::string clip;       // effect or music name, e.g. "match", "music_play"
  bool isMusic = false;   // music loops until another music starts
  bool playOnActivate = false;
  float volume = 1.0f;    // 0..1
  bool mute = false;
  void Play();
  void SetMute(bool m);

 protected:
  void OnCreate() override;
  void OnActivate() override;
};

}  // namespace wm
