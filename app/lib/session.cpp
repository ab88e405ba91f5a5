#include "app/lib/session.h"

#include <nlohmann/json.hpp>

#include "app/lib/level_player.h"
#include "board/board_dump.h"
#include "board/matching_stats.h"
#include "content/content.h"
#include "platform/preferences.h"
#include "platform/simulated_ads.h"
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

}  // namespace

Session::Session(const Options& options, const std::string& assetsDir) : options_(options) {
  const std::string contentDir = options_.contentDir.empty() ? assetsDir + "/content" : options_.contentDir;
  content_ = LoadContent(contentDir);

  if (!options_.prefsPath.empty()) engine_.SetPrefs(OpenSqlitePreferences(options_.prefsPath));
  content_->BindStore(engine_.prefs());
  engine_.SetAds(std::make_unique<SimulatedAds>(engine_, ParseAdsMode(options_.ads)));

  context_.content = content_.get();
  context_.channels = &channels_;
  context_.headless = options_.headless;
  context_.startHospital = options_.hospital.value_or(0);
  context_.startPatient = options_.patient.value_or(0);
  SetSceneContext(&context_);

  // One seed for everything drawn before the first board seeds the generator
  // with its patient seed (menus, ambience), so a run replays exactly.
  engine_.random().Seed(options_.seed.value_or(0));
  RegisterScenes(engine_);
  engine_.LoadScene(options_.hospital ? kPlayScene : kMainScene);
  if (options_.autoplay) player_ = std::make_unique<LevelPlayer>(engine_, options_.levels, options_.seed.value_or(0));
}

Session::~Session() {
  player_.reset();
  SetSceneContext(nullptr);
}

void Session::Frame(float dt) {
  if (player_) player_->BeforeFrame();
  engine_.ads().Update(dt);
  engine_.Step(dt);
  if (player_) player_->AfterFrame();
}

bool Session::done() const { return player_ && player_->done(); }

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
  if (const auto* ads = dynamic_cast<const SimulatedAds*>(&e.ads())) r["adsShown"] = ads->showCount();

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
