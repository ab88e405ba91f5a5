#pragma once
// A recorded run: the file model, its reader and its line writer.
//
// The file is JSON lines. The first line is the header (what the run started
// from); every later line is one thing that reached the game from outside, at
// the frame it took effect ("f", counted from 1 as Engine::frameCount() counts
// inside that frame's Step):
//   {"f":12,"p":"press","x":-80.5,"y":120}   a pointer event as delivered
//   {"f":40,"k":"back"}                      the back key, before the frame
//   {"f":41,"dt":0.0213}                     a frame time other than 1/60 s
//   {"f":90,"ads":"ready","placement":"video","value":true}   an IsReady answer changed
//   {"f":95,"ads":"show","n":1,"result":"finished"}          the n-th Show's result
//   {"end":1200}                             frames run (missing after a crash)
// Frame numbers never go down from one line to the next.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ads_service.h"
#include "platform/pointer_input.h"

namespace wm {

/// A replay file that cannot be used; the message names the file, the line and the reason.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Replay {
  // --- header ------------------------------------------------------------
  std::string version;      // WM_VERSION of the recording build
  std::string contentHash;  // ContentHash() of the content folder it ran on
  std::string scene = "MainScene";       // starting scene: "MainScene", or "PlayScene" with a level
  std::optional<int> hospital, patient;  // start level (with "PlayScene"); none: the main menu
  int32_t seed = 0;                      // --seed
  std::array<uint32_t, 4> randomState{};  // the shared generator right after seeding
  std::string ads = "ready";              // simulated ads mode
  bool autoplay = false;                  // the built-in player played (it watches the replay)
  int levels = 1;                         // its --levels
  std::vector<std::pair<std::string, int32_t>> prefs;  // stored progress and settings at the start

  // --- what happened -----------------------------------------------------
  struct Pointer {
    long frame;
    PointerEvent event;
  };
  struct FrameTime {
    long frame;
    float dt;  // seconds
  };
  struct AdsReady {
    long frame;
    std::string placement;
    bool ready;
  };
  struct AdsShow {
    long frame;
    long n;  // 1 for the run's first Show call, 2 for the second, ...
    ShowResult result;
  };
  std::vector<Pointer> pointer;
  std::vector<long> backs;  // frames before which the back key was pressed
  std::vector<FrameTime> frameTimes;
  std::vector<AdsReady> adsReady;
  std::vector<AdsShow> adsShows;
  long frames = 0;        // frames run: the end line, or the last frame mentioned
  bool complete = false;  // the end line was there
};

/// The largest line and file a replay may have: far above real recordings,
/// and low enough that reading one takes little memory (the reader holds one
/// line and what it has parsed, never the whole file). Measured: the built-in
/// player's 40 levels (102 000 frames, 28 minutes of play) record 385 KB; in a
/// window every frame adds a frame time (about 25 bytes) and every mouse
/// motion event a line (about 40), some 25 MB an hour with a 125 Hz mouse
/// that never rests. A header with the progress of 1000 patients is under 40 KB.
inline constexpr size_t kMaxReplayLineBytes = 1u << 20;
inline constexpr size_t kMaxReplayBytes = 256u << 20;

/// Reads a replay file's text; `name` is used in error messages only.
/// Throws ReplayError("<name>:<line>: <reason>") for anything it cannot use.
Replay ParseReplay(std::string_view text, const std::string& name);

/// The same, a line at a time, so a file is never held whole.
class ReplayParser {
 public:
  explicit ReplayParser(std::string name);
  /// One line, without its '\n'. Throws ReplayError.
  void Line(std::string_view line);
  /// Throws ReplayError for a file without a header.
  Replay Finish();
  long lines() const { return lineNo_; }

 private:
  std::string name_;
  Replay r_;
  bool haveHeader_ = false;
  long lastFrame_ = 0;
  long lineNo_ = 0;
};

/// The lines the recorder writes (without the newline).
namespace replay_line {
std::string Header(const Replay& r);
std::string Pointer(long frame, const PointerEvent& e);
std::string Back(long frame);
std::string FrameTime(long frame, float dt);
std::string AdsReady(long frame, const std::string& placement, bool ready);
std::string AdsShow(long frame, long n, ShowResult result);
std::string End(long frames);
}  // namespace replay_line

}  // namespace wm
