#pragma once
// Audio playback as the game sees it. The SDL_mixer backend plays for real;
// the silent backend (headless runs, machines without an audio device)
// only counts what was asked for, so tests can read it.
#include <map>
#include <string>

namespace wm {

class AudioService {
 public:
  virtual ~AudioService() = default;
  /// Plays a short effect by name ("swap", "match", …) unless `muted`.
  virtual void PlayEffect(const std::string& name, float volume, bool muted) = 0;
  /// Starts (or keeps) a music loop by name; an empty name stops the music.
  virtual void PlayMusic(const std::string& name, bool muted) = 0;
  virtual void SetMusicMuted(bool muted) = 0;
  virtual void PauseAll(bool paused) = 0;
};

class SilentAudio final : public AudioService {
 public:
  void PlayEffect(const std::string& name, float, bool muted) override {
    if (!muted) ++effects[name];
  }
  void PlayMusic(const std::string& name, bool muted) override {
    music = name;
    musicMuted = muted;
  }
  void SetMusicMuted(bool muted) override { musicMuted = muted; }
  void PauseAll(bool p) override { paused = p; }
  std::map<std::string, int> effects;  // plays per effect name
  std::string music;
  bool musicMuted = false;
  bool paused = false;
};

}  // namespace wm
