#pragma once
// Recording a run and feeding a recording back (the file is app/lib/replay.h).
//
// Everything that reaches the game from outside passes one of four doors,
// and each is tapped where it enters the engine frame:
//   pointer events  where PointerInput delivers them (step 1 of the frame), so
//                   the mouse, touch, the keyboard's cursor and the built-in
//                   player are recorded alike, with exact frame numbers;
//   the back key    Session::Back, between frames;
//   frame times     Session::Frame, when they differ from the fixed step;
//   ads answers     RecordedAds, wrapped around the ads service.
// The game's own random draws are not recorded: the generator's state at the
// start and the inputs above decide all of them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/lib/replay.h"
#include "platform/ads_service.h"
#include "platform/output_file.h"

namespace wm {

class Content;
class Engine;
class Preferences;
struct Options;

/// Appends lines to a replay file as they come, each written at once, so a
/// crash keeps everything played up to it (in the temporary file beside the
/// recording, "<file>.part-<pid>-<n>"). The file takes its name only when
/// the recording is finished and every write went well.
class ReplayWriter {
 public:
  /// Throws std::runtime_error naming the file when it cannot be written.
  explicit ReplayWriter(const std::string& path);
  /// A failed write is kept for Close to report; later lines are dropped.
  void Line(const std::string& line);
  /// Puts the file in place; later lines are dropped. Returns "" or what
  /// went wrong ("cannot write <file>: <reason>"), in which case no file is
  /// left behind and a file that was there before stays as it was.
  std::string Close();

 private:
  OutputFile out_;
  bool closed_ = false;
};

/// The frame an input belongs to: the running frame inside Step, the coming
/// one between frames.
long InputFrame(const Engine& engine);

/// The ads service seen through a recording. Recording, it passes everything
/// on and writes each IsReady answer that changed and each Show result.
/// Replaying, the wrapped service still runs (its test ad shows and takes taps
/// as it did), but the answers the game hears are the recorded ones.
class RecordedAds final : public AdsService {
 public:
  /// Exactly one of `writer` and `replay` is set; both must outlive the engine's use of the service.
  RecordedAds(Engine& engine, std::unique_ptr<AdsService> inner, ReplayWriter* writer, const Replay* replay);

  void Initialize(const std::string& gameId, bool testMode) override { inner_->Initialize(gameId, testMode); }
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement, std::function<void(ShowResult)> onResult = {}) override;
  void ShowBanner(const std::string& placement) override { inner_->ShowBanner(placement); }
  void HideBanner() override { inner_->HideBanner(); }
  void Update(float frameTime) override;

  const AdsService& inner() const { return *inner_; }

 private:
  Engine& engine_;
  std::unique_ptr<AdsService> inner_;
  ReplayWriter* writer_;
  const Replay* replay_;
  mutable std::map<std::string, bool> lastReady_;  // recording: the last answer per placement
  long shows_ = 0;                                  // Show calls so far
  std::map<long, std::function<void(ShowResult)>> waiting_;  // replaying: callbacks by Show number
  size_t nextResult_ = 0;                                    // replaying: next entry of adsShows
};

/// Writes a run as it goes: the header at once, then the tapped inputs.
class Recorder {
 public:
  /// Opens the file, writes the header and taps the pointer; must outlive the engine.
  Recorder(Engine& engine, const std::string& path, const Replay& header);
  ~Recorder();
  ReplayWriter& writer() { return writer_; }
  void FrameTime(long frame, float dt);
  void Back(long frame);
  /// Writes the end line and puts the file in place; later calls and taps
  /// write nothing. Returns "" or what went wrong (ReplayWriter::Close).
  std::string Finish();

 private:
  Engine* engine_;
  ReplayWriter writer_;
};

/// Hands a recording's inputs to the frames they belong to.
class ReplayFeed {
 public:
  explicit ReplayFeed(Replay replay) : replay_(std::move(replay)) {}
  const Replay& replay() const { return replay_; }
  long frames() const { return replay_.frames; }
  /// The recorded frame time of `frame`, or the fixed step.
  float FrameTime(long frame);
  /// How often back was pressed just before `frame`.
  int BacksBefore(long frame);
  /// Throws away what is queued (the built-in player's gestures, when it
  /// watches a replay) and queues the events recorded for `frame`.
  void FeedPointer(long frame, class PointerInput& pointer);

 private:
  Replay replay_;
  size_t nextTime_ = 0, nextBack_ = 0, nextPointer_ = 0;
};

// --- starting a recorded or replayed run -------------------------------------

/// Reads and parses a replay file; ReplayError names the file on failure.
Replay LoadReplayFile(const std::string& path);
/// Refuses (ReplayError naming the file) a recording made by another
/// version or on other content, instead of letting it drift, and one whose
/// start level the content does not have.
void CheckReplayFits(const Replay& replay, const Content& content, const std::string& contentHash,
                     const std::string& path);
/// The run options a replay starts from (start level, seed, ads, built-in player).
void ApplyReplayOptions(const Replay& replay, Options& options);
/// A store holding the progress and settings the recording started with; a
/// replay never touches the player's own store.
std::unique_ptr<Preferences> ReplayPreferences(const Replay& replay);
/// The header for a run about to be recorded (call after seeding the generator).
Replay RecordingHeader(const Options& options, const Content& content, const Preferences& prefs,
                       const std::string& contentHash, const std::array<uint32_t, 4>& randomState);

}  // namespace wm
