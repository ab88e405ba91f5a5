#pragma once
// Sound through SDL_mixer: short effects from <sounds>/<name>.wav, music
// loops from <sounds>/<name>.ogg. Files load on first use and stay cached.
// A music change fades the old loop out and the new one in (about 0.4 s in
// all); the fade advances in Update(), which the frame loop calls once a
// frame, after the step (platform/sdl/frame_loop.h).
//
// The mix keeps headroom (platform/sdl/mix_headroom.h): the music plays
// under the effects, and an effect that lands on others starts as loud as
// the room left under the ceiling allows, so the sum never clips.
//
// SDL_mixer is one global mixer, so only one SdlAudio should be open at a time.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_service.h"
#include "platform/sdl/mix_headroom.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace wm {

class Engine;

class SdlAudio final : public AudioService {
 public:
  /// Opens the audio device. Without one (or without a driver) it returns a
  /// SilentAudio and prints one line to stderr saying the game plays silently.
  static std::unique_ptr<AudioService> Open(const std::string& soundsDir);
  /// Opens the device and puts the service in the engine's hands in place
  /// of the silent one it started with, which only noted what was asked of
  /// it: the music loop (with its mute) and the pause go on here. The sound
  /// setting goes on through Engine::SetAudio.
  static void OpenInPlaceOfSilent(Engine& engine, const std::string& soundsDir);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void PlayEffect(const std::string& name, float volume, bool muted) override;
  void PlayMusic(const std::string& name, bool muted) override;
  void SetMusicMuted(bool muted) override;
  void PauseAll(bool paused) override;
  void SetMuted(bool muted) override;
  bool muted() const override { return muted_; }

  /// Moves a music change along (fade-out done → next loop fades in).
  void Update();

  /// Loads (and caches) an effect or a music loop now; false when the file is
  /// missing or unreadable. Playing loads on its own; this is for warm-up and checks.
  bool LoadEffect(const std::string& name);
  bool LoadMusic(const std::string& name);

  /// The loop that is playing or about to (after a fade-out), "" for none.
  const std::string& music() const { return wanted_; }
  bool musicMuted() const { return musicMuted_; }
  bool paused() const { return paused_; }
  int effectsPlayed() const { return effectsPlayed_; }
  /// The music's volume in the mixer (0 .. 128) while it is heard.
  int musicVolume() const { return musicVolume_; }
  /// Calls of Update() so far: one a frame, whoever drives the frames.
  long updates() const { return updates_; }

 private:
  explicit SdlAudio(std::string soundsDir);
  Mix_Chunk* Effect(const std::string& name);
  Mix_Music* Music(const std::string& name);
  void ApplyMusicVolume();
  /// The loudest sample of a music loop, measured once (full scale when it cannot be).
  int MusicPeak(const std::string& name);
  static void CountMixed(void* self, uint8_t* stream, int len);
  void Advance();  // what Update does, also at once when the music or the pause changes

  std::string dir_;
  std::map<std::string, Mix_Chunk*> effects_;  // null: known to be missing
  std::map<std::string, Mix_Music*> music_;
  std::string wanted_;   // the loop asked for
  std::string current_;  // the loop in the mixer (possibly fading out)
  bool fadingOut_ = false;
  bool musicMuted_ = false;
  bool muted_ = false;  // the sound setting: everything silent
  bool paused_ = false;
  int effectsPlayed_ = 0;

  MixHeadroom headroom_;
  std::map<std::string, PeakEnvelope> envelopes_;  // per loaded effect
  std::map<std::string, int> musicPeaks_;
  std::vector<MixHeadroom::Voice> voices_;  // per mixer channel: what it last started
  int musicVolume_ = 128;
  int frameBytes_ = 4;
  // Frames the device has mixed (not counting while paused), from the mixer's thread.
  std::atomic<uint64_t> mixedFrames_{0};
  std::atomic<bool> counting_{true};
  long updates_ = 0;
};

}  // namespace wm
