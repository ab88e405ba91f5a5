#pragma once
// One run of the game: content, preferences, the engine with its scenes, and
// optionally the built-in player. The executable, the tests and the tools
// all drive a Session, so they run exactly the same game.
#include <memory>
#include <string>
#include <vector>

#include "app/lib/options.h"
#include "events/channels.h"
#include "platform/engine.h"
#include "scenes/scene_context.h"

namespace wm {

class Content;
class LevelPlayer;
class Recorder;
class ReplayFeed;

/// What one level ended as, for the report.
struct LevelRecord {
  int hospital = -1;
  int patient = -1;
  std::string patientKey;
  std::string outcome;  // "Won" or "Loss"
  int stars = 0;
  int movesLeft = 0;
  int score = 0;
  int sickness = 0;
  long frames = 0;
};

class Session {
 public:
  /// Loads content and preferences and the first scene. Throws ContentError
  /// for damaged content, OptionError for a start level the content does not
  /// have, ReplayError for a replay file that cannot be used or does not fit
  /// this build, and std::runtime_error for other start-up failures.
  /// With options.replay the run's start comes from the file, and Frame
  /// plays its inputs (whatever dt it is given) until done().
  explicit Session(const Options& options, const std::string& assetsDir);
  ~Session();

  Engine& engine() { return engine_; }
  const Content& content() const { return *content_; }
  Channels& channels() { return channels_; }
  const Options& options() const { return options_; }

  /// Runs one frame of logic with the given frame time (and the built-in player).
  void Frame(float dt);
  /// The back key (Escape, the phone's back button): closes what is open or
  /// steps back a screen. Recorded like the pointer.
  void Back();
  /// Ends the recording (--record) and puts its file in place. Returns "" or
  /// what went wrong; the run has then failed. Later calls return "".
  std::string FinishRecording();
  /// True once the built-in player has played all the levels it was asked
  /// for, or a replay has run all its frames.
  bool done() const;

  const std::vector<LevelRecord>& levels() const;
  std::string ReportJson() const;
  std::string DumpBoardJson();

 private:
  /// The progress store the options name, or none (said on screen when the
  /// player expected one).
  void OpenStore();

  Options options_;
  // Declared before the engine, which holds the ads service that refers to them.
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<ReplayFeed> replay_;
  std::unique_ptr<Content> content_;
  Channels channels_;
  SceneContext context_;
  Engine engine_;
  std::unique_ptr<LevelPlayer> player_;
};

/// Seconds per frame in headless runs and tests.
inline constexpr float kFixedStep = 1.0f / 60.0f;

}  // namespace wm
