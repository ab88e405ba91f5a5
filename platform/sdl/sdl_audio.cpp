#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/engine.h"
#include "platform/sdl/mixer_api.h"
#include "platform/sdl/music_peak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace wm {
namespace {

constexpr int kFadeMs = 200;  // each way: out, then in
constexpr int kChannels = 16;

/// The mixer's functions; loaded by Open before any SdlAudio exists.
const MixerApi& Mixer() { return *LoadMixer(); }

/// Keeps the sound libraries' own diagnostics off the terminal while the
/// device is opened: without a sound card ALSA prints a dozen lines of its
/// configuration search, and the player needs only our one line saying the
/// game plays silently (which carries SDL's reason).
class QuietStderr {
 public:
#if defined(__unix__) || defined(__APPLE__)
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_ = -1;
#endif
};

}  // namespace

std::unique_ptr<AudioService> SdlAudio::Open(const std::string& soundsDir) {
  auto silent = [](const char* why) -> std::unique_ptr<AudioService> {
    std::fprintf(stderr, "wardmatch: no audio device (%s); playing silently\n", why && *why ? why : "unknown reason");
    return std::make_unique<SilentAudio>();
  };
  std::string why;
  bool opened = false;
  if (LoadMixer(&why)) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else {
      Mixer().Init(MIX_INIT_OGG);
      opened = Mixer().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
      if (!opened) {
        why = SDL_GetError();
        Mixer().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  if (!opened) return silent(why.c_str());
  Mixer().AllocateChannels(kChannels);
  return std::unique_ptr<AudioService>(new SdlAudio(soundsDir));
}

void SdlAudio::OpenInPlaceOfSilent(Engine& engine, const std::string& soundsDir) {
  std::string music;
  bool musicMuted = false, paused = false;
  if (auto* early = dynamic_cast<SilentAudio*>(&engine.audio())) {
    music = early->music;
    musicMuted = early->musicMuted;
    paused = early->paused;
  }
  engine.SetAudio(Open(soundsDir));
  if (paused) engine.audio().PauseAll(true);
  if (!music.empty()) engine.audio().PlayMusic(music, musicMuted);
}

SdlAudio::SdlAudio(std::string soundsDir) : dir_(std::move(soundsDir)), voices_(kChannels) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mixer().QuerySpec(&rate, &format, &channels) && channels > 0) frameBytes_ = 2 * channels;
  Mixer().SetPostMix(&SdlAudio::CountMixed, this);
}

void SdlAudio::CountMixed(void* self, uint8_t*, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  if (audio->counting_.load(std::memory_order_relaxed) && len > 0)
    audio->mixedFrames_.fetch_add(static_cast<uint64_t>(len / audio->frameBytes_), std::memory_order_relaxed);
}

SdlAudio::~SdlAudio() {
  Mixer().SetPostMix(nullptr, nullptr);
  Mixer().HaltMusic();
  Mixer().HaltChannel(-1);
  for (auto& [n, m] : music_)
    if (m) Mixer().FreeMusic(m);
  for (auto& [n, c] : effects_)
    if (c) Mixer().FreeChunk(c);
  Mixer().CloseAudio();
  Mixer().Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // the last user of SDL turns off the lights
}

Mix_Chunk* SdlAudio::Effect(const std::string& name) {
  auto it = effects_.find(name);
  if (it != effects_.end()) return it->second;
  const std::string path = dir_ + "/" + name + ".wav";
  Mix_Chunk* c = Mixer().LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
  if (!c) std::fprintf(stderr, "wardmatch: cannot load effect %s (%s)\n", path.c_str(), SDL_GetError());
  // The chunk is in the device's format: 16-bit samples, interleaved.
  else envelopes_[name] = PeakEnvelope::Of(reinterpret_cast<const int16_t*>(c->abuf), c->alen / 2, frameBytes_ / 2);
  effects_[name] = c;  // a missing file is reported once, not on every play
  return c;
}

Mix_Music* SdlAudio::Music(const std::string& name) {
  auto it = music_.find(name);
  if (it != music_.end()) return it->second;
  const std::string path = dir_ + "/" + name + ".ogg";
  Mix_Music* m = Mixer().LoadMUS(path.c_str());
  if (!m) std::fprintf(stderr, "wardmatch: cannot load music %s (%s)\n", path.c_str(), SDL_GetError());
  music_[name] = m;
  return m;
}

int SdlAudio::MusicPeak(const std::string& name) {
  auto it = musicPeaks_.find(name);
  if (it != musicPeaks_.end()) return it->second;
  MixFormat device;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mixer().QuerySpec(&rate, &format, &channels)) device = {rate, format, channels};
  // Read through in small pieces where it can be; else decoded whole once,
  // only to measure it (the loop itself streams).
  int peak = MixHeadroom::kFullScale;
  if (const std::optional<int> streamed = StreamedMusicPeak(dir_ + "/" + name + ".ogg", device)) {
    peak = *streamed;
  } else if (Mix_Chunk* decoded = Mixer().LoadWAV_RW(SDL_RWFromFile((dir_ + "/" + name + ".ogg").c_str(), "rb"), 1)) {
    peak = PeakEnvelope::Of(reinterpret_cast<const int16_t*>(decoded->abuf), decoded->alen / 2, frameBytes_ / 2).Peak();
    Mixer().FreeChunk(decoded);
  }
  musicPeaks_[name] = peak;
  return peak;
}

bool SdlAudio::LoadEffect(const std::string& name) { return Effect(name) != nullptr; }
bool SdlAudio::LoadMusic(const std::string& name) { return Music(name) != nullptr; }

void SdlAudio::PlayEffect(const std::string& name, float volume, bool muted) {
  if (muted || muted_ || paused_ || name.empty()) return;
  Mix_Chunk* c = Effect(name);
  if (!c) return;
  // Take a free channel and set its volume before it starts, so the first
  // samples are not mixed at the previous effect's volume.
  int ch = Mixer().GroupAvailable(-1);
  if (ch < 0) {
    ch = Mixer().GroupOldest(-1);
    if (ch >= 0) Mixer().HaltChannel(ch);
  }
  if (ch < 0) return;
  // What else is under way, and how loud it may still get.
  std::vector<MixHeadroom::Voice> playing;
  std::vector<int> channels;
  for (int i = 0; i < kChannels; ++i)
    if (i != ch && Mixer().Playing(i) && voices_[static_cast<size_t>(i)].sound) {
      playing.push_back(voices_[static_cast<size_t>(i)]);
      channels.push_back(i);
    }
  const PeakEnvelope& sound = envelopes_[name];
  const uint64_t now = mixedFrames_.load(std::memory_order_relaxed);
  float gain = headroom_.Fit(sound, volume, now, playing);
  // Far too little room to be heard: the oldest effects under way make way.
  while (gain < volume / 4 && !playing.empty()) {
    size_t oldest = 0;
    for (size_t i = 1; i < playing.size(); ++i)
      if (playing[i].started < playing[oldest].started) oldest = i;
    Mixer().HaltChannel(channels[oldest]);
    playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(oldest));
    channels.erase(channels.begin() + static_cast<std::ptrdiff_t>(oldest));
    gain = headroom_.Fit(sound, volume, now, playing);
  }
  // Rounded down, so the mixer never plays it louder than the room allows.
  const int vol = static_cast<int>(std::floor(gain * MIX_MAX_VOLUME));
  if (vol <= 0) return;
  Mixer().Volume(ch, vol);
  if (Mixer().PlayChannelTimed(ch, c, 0, -1) >= 0) {
    voices_[static_cast<size_t>(ch)] = {&sound, now, static_cast<float>(vol) / MIX_MAX_VOLUME};
    ++effectsPlayed_;
  }
}

void SdlAudio::ApplyMusicVolume() { Mixer().VolumeMusic(musicMuted_ || muted_ ? 0 : musicVolume_); }

void SdlAudio::PlayMusic(const std::string& name, bool muted) {
  musicMuted_ = muted;
  ApplyMusicVolume();
  wanted_ = name;
  Advance();
}

void SdlAudio::SetMusicMuted(bool muted) {
  musicMuted_ = muted;
  ApplyMusicVolume();
}

void SdlAudio::SetMuted(bool muted) {
  muted_ = muted;
  // Effects are short: the ones under way stop, so silence is at once. The
  // music only goes quiet, so switching sound back on picks the loop up.
  if (muted_) Mixer().HaltChannel(-1);
  ApplyMusicVolume();
}

void SdlAudio::PauseAll(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // Paused effects do not move on, so neither does the count their places are read from.
  if (paused) {
    Mixer().Pause(-1);
    Mixer().PauseMusic();
    counting_ = false;
  } else {
    counting_ = true;
    Mixer().Resume(-1);
    Mixer().ResumeMusic();
    Advance();
  }
}

void SdlAudio::Update() {
  ++updates_;
  Advance();
}

void SdlAudio::Advance() {
  if (paused_) return;
  if (fadingOut_) {
    if (Mixer().PlayingMusic()) return;
    fadingOut_ = false;
    current_.clear();
  }
  if (wanted_ == current_) return;
  if (!current_.empty()) {
    if (Mixer().PlayingMusic() && Mixer().FadeOutMusic(kFadeMs) == 1) {
      fadingOut_ = true;
      return;
    }
    Mixer().HaltMusic();
    current_.clear();
  }
  if (wanted_.empty()) return;
  current_ = wanted_;  // also when the file is missing, so it is not retried every frame
  if (Mix_Music* m = Music(wanted_)) {
    const int peak = MusicPeak(wanted_);
    musicVolume_ = static_cast<int>(std::floor(MixHeadroom::MusicGain(peak) * MIX_MAX_VOLUME));
    headroom_.SetMusic(peak, static_cast<float>(musicVolume_) / MIX_MAX_VOLUME);
    ApplyMusicVolume();
    Mixer().FadeInMusic(m, -1, kFadeMs);
  }
}

}  // namespace wm
