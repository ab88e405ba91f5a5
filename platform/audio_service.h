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
  /// Plays a short effect by name ("swap", "match", …) unless `muted` (this
  /// one sound) or the whole service is muted.
  virtual void PlayEffect(const std::string& name, float volume, bool muted) = 0;
  /// Starts (or keeps) a music loop by name; an empty name stops the music.
  virtual void PlayMusic(const std::string& name, bool muted) = 0;
  virtual void SetMusicMuted(bool muted) = 0;
  virtual void PauseAll(bool paused) = 0;
  /// The player's sound setting: while muted nothing is heard — effects
  /// already playing stop, new ones and button clicks do not start, the
  /// music goes quiet (and keeps its place). It holds across scene loads;
  /// Engine::SetAudio hands it to a service that replaces this one.
  virtual void SetMuted(bool muted) = 0;
  virtual bool muted() const = 0;
};

class SilentAudio final : public AudioService {
 public:
  void PlayEffect(const std::string& name, float, bool muted) override {
    if (!muted && !allMuted) ++effects[name];
  }
  void PlayMusic(const std::string& name, bool muted) override {
    music = name;
    musicMuted = muted;
  }
  void SetMusicMuted(bool muted) override { musicMuted = muted; }
  void PauseAll(bool p) override { paused = p; }
  void SetMuted(bool m) override { allMuted = m; }
  bool muted() const override { return allMuted; }
  std::map<std::string, int> effects;  // plays per effect name (heard ones only)
  std::string music;
  bool musicMuted = false;
  bool paused = false;
  bool allMuted = false;
};

}  // namespace wm
