#include "app/lib/session.h"

#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/lib/level_player.h"
#include "app/lib/recording.h"
#include "board/board_dump.h"
#include "board/matching_stats.h"
#include "content/content.h"
#include "content/content_hash.h"
#include "menus/main_controller.h"
#include "platform/animator.h"
#include "platform/pointer_input.h"
#include "platform/preferences.h"
#include "platform/progress_store.h"
#include "platform/translation.h"
#include "platform/simulated_ads.h"
#include "rules/guide_cards.h"
#include "rules/play_controller.h"
#include "scenes/scenes.h"
#include "state/game_state.h"

namespace wm {
namespace {

SimulatedAds::Mode ParseAdsMode(const std::string& m) {
  if (m == "never") return SimulatedAds::Mode::never;
  if (m == "fail") return SimulatedAds::Mode::fail;
  if (m == "skip") return SimulatedAds::Mode::skip;
  if (m == "finish") return SimulatedAds::Mode::finish;
  return SimulatedAds::Mode::ready;
}

/// Escape and the back button: close what is open, or step back a screen.
void GoBack(Engine& engine) {
  if (engine.activeSceneName() == kPlayScene) {
    // A guide card open is what is open: Back closes it (once it may close).
    if (auto* guide = engine.Find<GuideCards>(); guide && guide->CardOpen()) {
      guide->Dismiss();
      return;
    }
    if (auto* pc = engine.Find<PlayController>()) {
      const Animator* a = pc->object().Get<Animator>();
      if (a && a->CurrentStateName() == "Options") pc->Play();
      else if (a && a->CurrentStateName() == "Playing") pc->Options();
    }
  } else if (auto* mc = engine.Find<MainController>()) {
    mc->Back();
  }
}

}  // namespace

Session::Session(const Options& options, const std::string& assetsDir) : options_(options) {
  // The report counts this run's bombs, also when a process runs several
  // sessions (a recording and its replay, the tests).
  MatchingStats::bombsExploded = 0;
  MatchingStats::groupsResolved = 0;
  std::optional<Replay> replay;
  if (!options_.replay.empty()) {
    replay = LoadReplayFile(options_.replay);
    ApplyReplayOptions(*replay, options_);
  }
  const std::string contentDir = options_.contentDir.empty() ? assetsDir + "/content" : options_.contentDir;
  content_ = LoadContent(contentDir);
  const std::string contentHash = replay || !options_.record.empty() ? ContentHash(contentDir) : "";
  // Both before the store opens: a run refused here writes nothing.
  if (replay) CheckReplayFits(*replay, *content_, contentHash, options_.replay);
  else CheckStartLevel(options_, *content_);

  if (replay) engine_.SetPrefs(ReplayPreferences(*replay));
  else OpenStore();
  content_->BindStore(engine_.prefs());

  // One seed for everything drawn before the first board seeds the generator
  // with its patient seed (menus, ambience), so a run replays exactly.
  engine_.random().Seed(options_.seed.value_or(0));
  if (replay) engine_.random().setState(replay->randomState);
  if (!options_.record.empty())
    recorder_ = std::make_unique<Recorder>(
        engine_, options_.record,
        RecordingHeader(options_, *content_, engine_.prefs(), contentHash, engine_.random().state()));

  auto ads = std::make_unique<SimulatedAds>(engine_, ParseAdsMode(options_.ads));
  if (replay) {
    replay_ = std::make_unique<ReplayFeed>(std::move(*replay));
    engine_.SetAds(std::make_unique<RecordedAds>(engine_, std::move(ads), nullptr, &replay_->replay()));
  } else if (recorder_) {
    engine_.SetAds(std::make_unique<RecordedAds>(engine_, std::move(ads), &recorder_->writer(), nullptr));
  } else {
    engine_.SetAds(std::move(ads));
  }

  context_.content = content_.get();
  context_.channels = &channels_;
  context_.headless = options_.headless;
  context_.startHospital = static_cast<int>(options_.hospital.value_or(0));  // checked above
  context_.startPatient = static_cast<int>(options_.patient.value_or(0));
  SetSceneContext(&context_);

  RegisterScenes(engine_);
  engine_.LoadScene(options_.hospital ? kPlayScene : kMainScene);
  if (options_.autoplay) player_ = std::make_unique<LevelPlayer>(engine_, options_.levels, options_.seed.value_or(0));
}

void Session::OpenStore() {
  auto tell = [this](const std::string& text) { engine_.notices().Post(text); };
  std::string problem = options_.noPrefsReason;
  if (!options_.prefsPath.empty()) {
    try {
      engine_.SetPrefs(OpenProgressStore(options_.prefsPath, tell));
      return;
    } catch (const std::exception& e) {
      // A file the player named must work; the data folder is only our guess.
      if (!options_.prefsIsDefault) throw;
      problem = e.what();
    }
  }
  if (problem.empty()) return;  // a headless run without a store: nothing is kept, as asked
  std::cerr << "wardmatch: progress is not saved in this run: " << problem << "\n";
  tell(Tr("Progress is not saved in this run: there is no folder to keep it in."));
}

Session::~Session() {
  // Runs that did not finish the recording themselves (tests, a run cut short) still get their file.
  if (const std::string failed = FinishRecording(); !failed.empty()) std::cerr << "wardmatch: " << failed << "\n";
  player_.reset();
  SetSceneContext(nullptr);
}

std::string Session::FinishRecording() { return recorder_ ? recorder_->Finish() : std::string(); }

void Session::Frame(float dt) {
  const long frame = InputFrame(engine_);
  if (replay_) {
    dt = replay_->FrameTime(frame);
    for (int n = replay_->BacksBefore(frame); n > 0; --n) GoBack(engine_);
  } else if (recorder_) {
    recorder_->FrameTime(frame, dt);
  }
  if (player_) player_->BeforeFrame();
  // Watching a replay, the built-in player keeps its books (the report's
  // levels) but its gestures give way to the recorded ones.
  if (replay_) replay_->FeedPointer(frame, engine_.pointer());
  engine_.ads().Update(dt);
  engine_.Step(dt);
  if (player_) player_->AfterFrame();
}

void Session::Back() {
  if (recorder_) recorder_->Back(InputFrame(engine_));
  GoBack(engine_);
}

bool Session::done() const {
  if (replay_) return static_cast<long>(engine_.frameCount()) >= replay_->frames();
  return player_ && player_->done();
}

const std::vector<LevelRecord>& Session::levels() const {
  static const std::vector<LevelRecord> none;
  return player_ ? player_->levels() : none;
}

std::string Session::DumpBoardJson() { return wm::DumpBoardJson(engine_); }

std::string Session::ReportJson() const {
  using nlohmann::json;
  json r;
  auto& e = const_cast<Engine&>(engine_);
  const GameState* gs = e.Find<GameState>();
  r["scene"] = engine_.activeSceneName();
  r["frames"] = engine_.frameCount();
  r["moves"] = gs ? gs->moves : 0;
  r["score"] = gs ? gs->score : 0;
  r["currentSickness"] = gs ? gs->currentSickness : 0;
  r["swapsAccepted"] = channels_.moveMade.raiseCount();
  r["swapsRefused"] = channels_.badMoveMade.raiseCount();
  r["tilesMatched"] = channels_.scoreMatchMade.raiseCount() + channels_.nonScoreMatchMade.raiseCount();
  r["bombsExploded"] = MatchingStats::bombsExploded;
  if (player_) player_->AddToReport(r);
  const AdsService* service = &e.ads();
  if (const auto* recorded = dynamic_cast<const RecordedAds*>(service)) service = &recorded->inner();
  if (const auto* ads = dynamic_cast<const SimulatedAds*>(service)) r["adsShown"] = ads->showCount();

  // Progress as the menus would show it, read from the preferences store.
  json starsPerHospital = json::array(), unlockedHospitals = json::array(), unlockedPatients = json::array();
  int total = 0;
  for (const Hospital* h : content_->hospitalList) total += h->GetEarnedStars();
  for (size_t i = 0; i < content_->hospitalList.size(); ++i) {
    const Hospital* h = content_->hospitalList[i];
    starsPerHospital.push_back(h->GetEarnedStars());
    if (total >= 100 * static_cast<int>(i)) unlockedHospitals.push_back(i);
    json patients = json::array();
    for (size_t p = 0; p < h->patients.size(); ++p)
      if (p == 0 || h->GetPatientStars(h->patients[p - 1]) > 0) patients.push_back(p);
    unlockedPatients.push_back(patients);
  }
  r["starsPerHospital"] = starsPerHospital;
  r["unlockedHospitals"] = unlockedHospitals;
  r["unlockedPatients"] = unlockedPatients;
  return r.dump();
}

}  // namespace wm
