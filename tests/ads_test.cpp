// Banner, interstitial and rewarded video against a scripted ads service,
// and the simulated service the game runs without an SDK.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/award_pop.h"
#include "ads/banner_ad.h"
#include "ads/interstitial_ad.h"
#include "ads/reward_video_ad.h"
#include "events/channels.h"
#include "menus/scene_controller.h"
#include "platform/ads_service.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/simulated_ads.h"
#include "platform/ui.h"
#include "rules/move_controller.h"
#include "rules/play_controller.h"
#include "scenes/scene_context.h"
#include "scenes/ad_parts.h"
#include "scenes/scenes.h"
#include "state/game_state.h"
#include "tests/support/test_content.h"

namespace wm {
namespace {

// The half-second polls of the ad components come out as five of these steps.
constexpr float kDt = 0.1f;  // seconds per frame

/// An ads service whose readiness the test sets and whose calls it reads.
class ScriptedAds final : public AdsService {
 public:
  void Initialize(const std::string& gameId, bool testMode) override { inits.push_back({gameId, testMode}); }
  // Each question is counted whatever the answer, so a test can measure the polling; the counter
  // is mutable because the interface makes this method const. Readiness is the presence of the
  // key, not its bool, so a placement is made unready by erasing it.
  bool IsReady(const std::string& placement) const override {
    ++readyQuestions[placement];
    return ready.count(placement) != 0;
  }
  // The callback is kept, not called, so the test chooses when the ad ends and with which result.
  // It stays in the list after use.
  void Show(const std::string& placement, std::function<void(ShowResult)> onResult) override {
    shown.push_back(placement);
    callbacks.push_back(std::move(onResult));
  }
  void ShowBanner(const std::string& placement) override {
    bannerShows.push_back(placement);
    bannerUp = true;
  }
  void HideBanner() override {
    ++bannerHides;
    bannerUp = false;
  }

  struct Init {
    std::string gameId;
    bool testMode;
  };
  std::vector<Init> inits;
  std::map<std::string, bool> ready;  // placements that are ready
  mutable std::map<std::string, int> readyQuestions;
  std::vector<std::string> shown;
  std::vector<std::function<void(ShowResult)>> callbacks;
  std::vector<std::string> bannerShows;
  int bannerHides = 0;
  bool bannerUp = false;
};

// Both scene names share one builder that runs whatever onBuild holds, so each test describes its
// own scene in the lambda it hands to Load. The engine owns the service; ads only borrows it and
// is valid until the next SetAds.
class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<ScriptedAds>();
    ads = owned.get();
    engine.SetAds(std::move(owned));
    for (const char* name : {kMainScene, kPlayScene})
      engine.RegisterScene(name, [this](Engine&, SceneObject& root) {
        if (onBuild) onBuild(root);
      });
  }
  // The builder must be in place before LoadScene, which runs it before returning. Tests rely on
  // that: they use the pointers their lambdas filled in right after Load.
  void Load(const char* scene, std::function<void(SceneObject&)> build) {
    onBuild = std::move(build);
    engine.LoadScene(scene);
  }
  // Looks the state up anew on each call, and needs a scene built with MakeState first. After a
  // later load it still finds the first GameState, since duplicates remove themselves.
  GameState& State() { return *engine.Find<GameState>(); }
  void MakeState(SceneObject& root) { engine.CreateObject("GameState", &root).Add<GameState>(); }
  void Run(float seconds) {
    // Rounds up to whole frames: 0.5 gives five steps, 0.25 gives three (0.3 s). The small margin
    // absorbs float rounding in t, which could otherwise end just under the target and add a step.
    for (float t = 0; t < seconds - 1e-4f; t += kDt) engine.Step(kDt);
  }

  Engine engine;
  ScriptedAds* ads = nullptr;
  std::function<void(SceneObject&)> onBuild;
};

// --- interstitial -------------------------------------------------------

TEST_F(Ads, TheInterstitialIsAskedForAtEveryThirdActivation) {
  InterstitialAd* ad = nullptr;
  Load(kMainScene, [&](SceneObject& root) {
    MakeState(root);
    SceneObject& o = engine.CreateObject("Interstitial", &root);
    // Switched off before the component is added, so that building the scene is not itself an
    // activation; otherwise the first game in the loop would already count as the second.
    o.SetActive(false);
    ad = &o.Add<InterstitialAd>();
  });
  ads->ready["interstitial_video"] = true;
  // One entry per activation. The third and sixth bring the count back to 0 and add one shown ad;
  // the seventh starts a new round at 1.
  const int expectedCount[] = {1, 2, 0, 1, 2, 0, 1};
  const size_t expectedShown[] = {0, 0, 1, 1, 1, 2, 2};
  for (int game = 0; game < 7; ++game) {
    ad->object().SetActive(true);
    EXPECT_EQ(State().gamesSinceLastAd, expectedCount[game]) << "game " << game + 1;
    EXPECT_EQ(ads->shown.size(), expectedShown[game]) << "game " << game + 1;
    // Without this the next SetActive(true) would change nothing and no activation would be
    // counted.
    ad->object().SetActive(false);
  }
  for (const std::string& p : ads->shown) EXPECT_EQ(p, "interstitial_video");
}

TEST_F(Ads, TheInterstitialWaitsForThePlacementPollingEveryHalfSecond) {
  InterstitialAd* ad = nullptr;
  Load(kMainScene, [&](SceneObject& root) {
    MakeState(root);
    ad = &engine.CreateObject("Interstitial", &root).Add<InterstitialAd>();
  });
  // Set after the load, so whatever the build did to the count is overwritten and the next
  // activation is the third.
  State().gamesSinceLastAd = 2;
  ad->object().SetActive(false);
  ad->object().SetActive(true);  // the third game
  EXPECT_EQ(State().gamesSinceLastAd, 0) << "the count restarts at the request";
  EXPECT_EQ(ads->readyQuestions["interstitial_video"], 1) << "first question at once";
  Run(2.0f);
  // One question at the activation, then one each at 0.5, 1.0, 1.5 and 2.0 seconds.
  EXPECT_EQ(ads->readyQuestions["interstitial_video"], 5) << "then every 0.5 s";
  EXPECT_TRUE(ads->shown.empty());
  ads->ready["interstitial_video"] = true;
  Run(0.5f);
  EXPECT_EQ(ads->shown, std::vector<std::string>{"interstitial_video"});
  // The placement is still ready during these two seconds, so a poll left running would show a
  // second ad.
  Run(2.0f);
  EXPECT_EQ(ads->shown.size(), 1u) << "the task ended with the show";
}

TEST_F(Ads, ARewardedPressRestartsTheInterstitialCount) {
  InterstitialAd* interstitial = nullptr;
  RewardVideoAd* reward = nullptr;
  Load(kMainScene, [&](SceneObject& root) {
    MakeState(root);
    SceneObject& o = engine.CreateObject("Interstitial", &root);
    o.SetActive(false);
    interstitial = &o.Add<InterstitialAd>();
    reward = &BuildRewardVideo(root, nullptr);
  });
  ads->ready["interstitial_video"] = true;
  // One activation of the interstitial's object stands for one game played.
  auto game = [&] {
    interstitial->object().SetActive(true);
    interstitial->object().SetActive(false);
  };
  game();
  game();
  ASSERT_EQ(State().gamesSinceLastAd, 2);
  // At a count of 2 the very next game would have brought the interstitial. After the press it
  // takes three more: two that show nothing, then the one that does.
  reward->ShowRewardAd();  // never ready: the press still resets
  EXPECT_EQ(State().gamesSinceLastAd, 0);
  game();
  game();
  EXPECT_TRUE(ads->shown.empty());
  game();
  EXPECT_EQ(ads->shown, std::vector<std::string>{"interstitial_video"});
}

// Every game played counts, whatever the player goes on to: the next
// patient, the same one again, or the menus. The real scenes, left through
// the operations their buttons call.
TEST(InterstitialInTheGame, EveryGamePlayedCountsWhereverThePlayerGoesNext) {
  auto content = test::MakeTestContent();
  Channels channels;
  SceneContext context;
  Engine engine;
  engine.SetPrefs(std::make_unique<MemoryPreferences>());
  content->BindStore(engine.prefs());
  context.content = content.get();
  context.channels = &channels;
  SetSceneContext(&context);
  // The two scene names are static and outlive any engine, so they are cleared here and again at
  // the end: the test neither inherits names from another nor leaves its own behind.
  SceneController::lastScene.clear();
  SceneController::currentScene.clear();
  auto owned = std::make_unique<ScriptedAds>();
  ScriptedAds& ads = *owned;
  ads.ready["interstitial_video"] = true;
  engine.SetAds(std::move(owned));
  RegisterScenes(engine);
  engine.LoadScene(kPlayScene);  // a level started directly is no game played yet
  engine.Step(1.0f / 60);

  enum class Exit { Next, Restart, Menus, Level };
  // Each row gives the exit taken, then the count and the total of ads shown once the next scene
  // is up. Restart and Next make 1 and 2, and leaving for the menus is the third game: count 0,
  // one ad. Going from the menus to a level ends no game, so that row repeats the figures before
  // it.
  const struct {
    Exit exit;
    int count;
    size_t shown;
  } steps[] = {
      {Exit::Restart, 1, 0}, {Exit::Next, 2, 0},    {Exit::Menus, 0, 1}, {Exit::Level, 0, 1},
      {Exit::Restart, 1, 1}, {Exit::Restart, 2, 1}, {Exit::Next, 0, 2},
  };
  // Indexed by the value of Exit, so the order must match the enumerators.
  const char* names[] = {"Next", "Restart", "the menus", "a level from the menus"};
  for (const auto& k : steps) {
    SCOPED_TRACE(std::string("on to ") + names[static_cast<int>(k.exit)]);
    // Taken before the exit is called, so the loop below also notices a load made within the call
    // itself. The loop allows 300 frames, five seconds, for the scene to change, and the assertion
    // then demands exactly one load.
    const int loads = engine.sceneLoadCount();
    // The controllers are looked up afresh in every round, because each load replaces the scene
    // they belong to.
    if (k.exit == Exit::Next) engine.Find<PlayController>()->NextPatient();
    if (k.exit == Exit::Restart) engine.Find<PlayController>()->Restart();
    if (k.exit == Exit::Menus) engine.Find<SceneController>()->GoMainScene();
    if (k.exit == Exit::Level) engine.Find<SceneController>()->GoPlayScene();
    for (int i = 0; i < 300 && engine.sceneLoadCount() == loads; ++i) engine.Step(1.0f / 60);
    ASSERT_EQ(engine.sceneLoadCount(), loads + 1);
    engine.Step(1.0f / 60);
    EXPECT_EQ(engine.Find<GameState>()->gamesSinceLastAd, k.count);
    EXPECT_EQ(ads.shown.size(), k.shown);
  }
  // The context is a local of this test, so the global pointer to it must be cleared before it
  // goes out of scope.
  SetSceneContext(nullptr);
  SceneController::lastScene.clear();
  SceneController::currentScene.clear();
}

// --- banner -------------------------------------------------------------

TEST_F(Ads, TheBannerShowsInTheMenusOnceReadyAndHidesWithItsObject) {
  BannerAd* banner = nullptr;
  Load(kMainScene, [&](SceneObject& root) { banner = &BuildBannerAd(root); });
  Run(1.0f);
  EXPECT_TRUE(ads->bannerShows.empty());
  ads->ready["banner_bottom"] = true;
  Run(0.5f);
  EXPECT_EQ(ads->bannerShows, std::vector<std::string>{"banner_bottom"});
  // No frame runs from here to the end of the test, so the hide and the new show must both happen
  // within SetActive.
  banner->object().SetActive(false);
  EXPECT_FALSE(ads->bannerUp);
  banner->object().SetActive(true);
  EXPECT_TRUE(ads->bannerUp) << "ready at once: shown in the activation's first pass";
}

TEST_F(Ads, HideThenShowBringsTheBannerBack) {
  BannerAd* banner = nullptr;
  Load(kMainScene, [&](SceneObject& root) { banner = &BuildBannerAd(root); });
  ads->ready["banner_bottom"] = true;
  Run(0.5f);
  ASSERT_TRUE(ads->bannerUp);
  banner->HideBannerAd();
  EXPECT_FALSE(ads->bannerUp);
  // The placement is still ready, so the first question of the new request succeeds and the banner
  // is up without a frame in between.
  banner->ShowBannerAd();
  EXPECT_TRUE(ads->bannerUp);
}

TEST_F(Ads, TheBannerStaysAwayOutsideTheMenuScene) {
  BannerAd* banner = nullptr;
  Load(kPlayScene, [&](SceneObject& root) { banner = &BuildBannerAd(root); });
  ads->ready["banner_bottom"] = true;
  Run(2.0f);
  EXPECT_TRUE(ads->bannerShows.empty());
  // The first question, at activation, came before the placement was ready; the second, half a
  // second later, got a yes. Polling on for the full two seconds would have made five.
  EXPECT_EQ(ads->readyQuestions["banner_bottom"], 2) << "no retry after the ready answer in the wrong scene";
  // Hides are compared with the number so far, as the component may have hidden the banner
  // earlier.
  const int hides = ads->bannerHides;
  banner->object().SetActive(false);
  EXPECT_EQ(ads->bannerHides, hides + 1) << "deactivation still hides";
}

TEST_F(Ads, EveryAdComponentInitialisesInTestModeByDefault) {
  Load(kMainScene, [&](SceneObject& root) {
    MakeState(root);
    BuildBannerAd(root);
    BuildInterstitialAd(root);
    BuildRewardVideo(root, nullptr);
  });
  EXPECT_TRUE(ads->inits.empty()) << "initialised on the first frame, not at activation";
  engine.Step(kDt);
  // One call for each of the three components: they share the service, but each initialises it for
  // itself.
  ASSERT_EQ(ads->inits.size(), 3u);
  for (const auto& init : ads->inits) {
    EXPECT_TRUE(init.testMode);
    EXPECT_EQ(init.gameId, "3000001");
    EXPECT_EQ(init.gameId.size(), 7u);
  }
}

// --- rewarded video -----------------------------------------------------

class RewardedVideo : public Ads {
 protected:
  void SetUp() override {
    Ads::SetUp();
    Load(kPlayScene, [&](SceneObject& root) {
      MakeState(root);
      SceneObject& label = engine.CreateObject("Moves", &root);
      movesLabel = &label.Add<Text>();
      moves = &label.Add<MoveController>();
      moves->text = movesLabel;
      moves->SetEnabled(false);  // no level here: only its label is used
      SceneObject& dialog = engine.CreateObject("LostDialog", &root);
      reward = &BuildRewardVideo(dialog, moves);
    });
    // Gets the first frame over, in which the ad component initialises the service.
    engine.Step(kDt);
    // Must follow the load, because a GameState zeroes its moves on activation. Starting from 2
    // tells an award that sets the moves to 5 from one that adds 5 and gives 7.
    State().moves = 2;
  }
  SceneObject& Button() { return *reward->rewardButton; }
  Animator& Anim() { return *reward->object().Get<Animator>(); }
  // The qualifier is needed: inside this fixture plain Button names the accessor above, which
  // hides the component type.
  void Press() { Button().Get<wm::Button>()->Click(); }
  // Ends the ad shown last. The callback is copied out before the call, so that an ad shown from
  // within it could grow the list without disturbing the function being run. A failed assertion
  // leaves only this helper, not the test that called it.
  void Close(ShowResult r) {
    ASSERT_FALSE(ads->callbacks.empty());
    auto cb = ads->callbacks.back();
    ASSERT_TRUE(cb);
    cb(r);
  }

  RewardVideoAd* reward = nullptr;
  MoveController* moves = nullptr;
  Text* movesLabel = nullptr;
};

TEST_F(RewardedVideo, APressWhileReadyShowsTheVideoAtOnce) {
  ads->ready["rewardedVideo"] = true;
  Press();
  // No frame has run since the click, so the show must happen within the press itself.
  EXPECT_EQ(ads->shown, std::vector<std::string>{"rewardedVideo"});
}

TEST_F(RewardedVideo, APressWaitsForThePlacement) {
  Press();
  Run(1.5f);
  EXPECT_TRUE(ads->shown.empty());
  // One question at the press and one each at 0.5, 1.0 and 1.5 seconds; the fifth then finds the
  // placement ready.
  EXPECT_EQ(ads->readyQuestions["rewardedVideo"], 4);
  ads->ready["rewardedVideo"] = true;
  Run(0.5f);
  EXPECT_EQ(ads->shown.size(), 1u);
}

TEST_F(RewardedVideo, TheOutcomeDecidesMovesButtonAndTrigger) {
  struct Case {
    ShowResult result;
    int moves;
    bool buttonShown;
    const char* state;
  };
  // Only a finished video changes the moves, and only a skipped one leaves the button up for
  // another try.
  const Case cases[] = {
      {ShowResult::Finished, RewardVideoAd::kAwardedMoves, false, "MovesAwarded"},
      {ShowResult::Skipped, 2, true, "VideoSkipped"},
      {ShowResult::Failed, 2, false, "VideoFailed"},
  };
  ads->ready["rewardedVideo"] = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // All cases share one reward ad, so each starts by undoing what the last one changed: Finished
    // leaves 5 moves and a hidden button. The label is set by hand because the MoveController is
    // disabled.
    State().moves = 2;
    movesLabel->text = "2";
    Button().SetActive(true);
    Anim().Play("Idle");
    Press();
    Close(c.result);
    EXPECT_EQ(State().moves, c.moves) << "set to 5, not 2 + 5";
    EXPECT_EQ(movesLabel->text, std::to_string(c.moves));
    EXPECT_EQ(Button().activeSelf(), c.buttonShown);
    // The result only sets a trigger; the animator takes the transition on its next step.
    engine.Step(kDt);
    EXPECT_EQ(Anim().CurrentStateName(), c.state);
  }
}

TEST_F(RewardedVideo, AResultArrivingAfterTheSceneWasUnloadedIsIgnored) {
  ads->ready["rewardedVideo"] = true;
  Press();
  ASSERT_EQ(ads->callbacks.size(), 1u);
  // The GameState survives this load, so an award made by the removed component would show in its
  // moves.
  Load(kMainScene, [&](SceneObject& root) { MakeState(root); });
  engine.Step(kDt);
  const int movesBefore = State().moves;
  ads->callbacks.front()(ShowResult::Finished);  // must not touch the removed component
  EXPECT_EQ(State().moves, movesBefore);
}

TEST_F(RewardedVideo, AResultForARemovedAdLeavesTheNextOneAlone) {
  // The same scene built again makes a fresh reward ad, which may take the old
  // one's place among the components; the old result is not for it.
  ads->ready["rewardedVideo"] = true;
  Press();
  ASSERT_EQ(ads->callbacks.size(), 1u);
  // Copied because SetUp installs a new service, and the old one takes its list of callbacks with
  // it.
  const std::function<void(ShowResult)> result = ads->callbacks.front();
  SetUp();
  const RewardVideoAd* fresh = reward;
  Anim().Play("Idle");
  Button().SetActive(true);
  result(ShowResult::Finished);
  EXPECT_EQ(State().moves, 2) << "no moves awarded by the old video";
  EXPECT_TRUE(Button().activeSelf());
  engine.Step(kDt);
  EXPECT_EQ(Anim().CurrentStateName(), "Idle");
  EXPECT_EQ(reward, fresh);
}

TEST_F(RewardedVideo, TheOfferSaysWhatItIsAndTheMovesPopUpWhenTheyArrive) {
  EXPECT_EQ(Button().FindChild("Label")->Get<Text>()->text, "Watch a video: +5 moves");
  ASSERT_NE(reward->awardPop, nullptr);
  SceneObject& pop = reward->awardPop->object();
  EXPECT_EQ(pop.parent(), movesLabel->object().parent()) << "beside the moves counter";
  EXPECT_FALSE(pop.activeSelf());
  ads->ready["rewardedVideo"] = true;

  Press();
  // The skipped video has to come first, since a finished one hides the button that the second
  // press needs.
  Close(ShowResult::Skipped);  // no moves, no pop
  Run(0.1f);
  EXPECT_FALSE(pop.activeSelf());

  Press();
  Close(ShowResult::Finished);
  EXPECT_TRUE(pop.activeSelf());
  EXPECT_EQ(pop.FindChild("Text")->Get<Text>()->text, "+5");
  // Counted from the award in whole frames, the checks fall at about 0.3 s (swollen), 1.4 s (risen
  // and more than half faded) and 1.9 s (switched off).
  Run(0.25f);
  EXPECT_GT(pop.localScale.x, 1.0f) << "it swells as it arrives";
  const float settled = pop.localPosition.y;
  Run(1.1f);
  EXPECT_GT(pop.localPosition.y, settled) << "it rises away";
  EXPECT_LT(pop.Get<FadeGroup>()->alpha, 0.5f) << "and fades";
  Run(0.5f);
  EXPECT_FALSE(pop.activeSelf()) << "then it is gone";
}

TEST_F(RewardedVideo, GoDefaultFiresDefault) {
  Anim().Play("VideoSkipped");
  reward->GoDefault();
  // GoDefault sets a trigger, so the state changes only with this step.
  engine.Step(kDt);
  EXPECT_EQ(Anim().CurrentStateName(), "Idle");
}

// --- the simulated service ----------------------------------------------

class Simulated : public ::testing::Test {
 protected:
  // May be called again within a test: the new service replaces the old one and starts
  // uninitialised, with its own clock.
  void Use(SimulatedAds::Mode mode) {
    auto owned = std::make_unique<SimulatedAds>(engine, mode);
    ads = owned.get();
    engine.SetAds(std::move(owned));
  }
  // One frame as the app runs it: the game's frame, then the service's clock.
  void Frame(float dt = kDt) {
    // The engine steps first, so that Update sees a later engine frame than the one in which the
    // test called Show. The service holds a result back until then.
    engine.Step(dt);
    ads->Update(dt);
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kDt) Frame();
  }
  // Null when no overlay exists. It is searched for on each call because the overlay is removed
  // some frames after its ad closes.
  SceneObject* Overlay() { return engine.persistentRoot().FindChild("SimulatedAd"); }

  Engine engine;
  SimulatedAds* ads = nullptr;
  std::vector<ShowResult> results;
};

TEST_F(Simulated, PlacementsBecomeReadyALittleAfterInitialise) {
  Use(SimulatedAds::Mode::ready);
  EXPECT_FALSE(ads->IsReady("rewardedVideo"));
  ads->Initialize("3000001", true);
  Run(1.0f);
  EXPECT_FALSE(ads->IsReady("rewardedVideo"));
  ads->Initialize("3000001", true);  // repeated: accepted, does not restart the clock
  // Brings the time since the first Initialize to 1.6 s. Had the repeated call restarted the
  // clock, only 0.6 s would count, and the check above shows that even 1.0 s is too short.
  Run(0.6f);
  EXPECT_TRUE(ads->IsReady("rewardedVideo"));
  EXPECT_TRUE(ads->testMode());
}

TEST_F(Simulated, EachModeEndsTheAdItsWay) {
  struct Case {
    SimulatedAds::Mode mode;
    bool ready;
    std::vector<ShowResult> results;  // after 10 s without the player
  };
  // In ready mode the ad waits for the player, so ten seconds bring no result. In never mode the
  // placement stays unready, yet Show still answers, with Failed.
  const Case cases[] = {
      {SimulatedAds::Mode::ready, true, {}},
      {SimulatedAds::Mode::never, false, {ShowResult::Failed}},
      {SimulatedAds::Mode::fail, true, {ShowResult::Failed}},
      {SimulatedAds::Mode::skip, true, {ShowResult::Skipped}},
      {SimulatedAds::Mode::finish, true, {ShowResult::Finished}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Use(c.mode);
    results.clear();
    ads->Initialize("3000001", false);
    Run(2.0f);
    EXPECT_EQ(ads->IsReady("rewardedVideo"), c.ready);
    ads->Show("rewardedVideo", [this](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty()) << "never inside Show";
    Run(10.0f);
    EXPECT_EQ(results, c.results);
  }
}

TEST_F(Simulated, TheResultComesOnALaterFrame) {
  Use(SimulatedAds::Mode::fail);
  ads->Initialize("3000001", false);
  Run(2.0f);
  ads->Show("rewardedVideo", [this](ShowResult r) { results.push_back(r); });
  // Without a Step the engine's frame has not moved on, so the service must keep the result
  // although its own clock has advanced.
  ads->Update(kDt);  // same engine frame
  EXPECT_TRUE(results.empty());
  Frame();
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
}

TEST_F(Simulated, ThePlayerClosesTheTestAdWithItsButton) {
  Use(SimulatedAds::Mode::ready);
  ads->Initialize("3000001", true);
  Run(2.0f);
  ads->Show("interstitial_video", [this](ShowResult r) { results.push_back(r); });
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_NE(Overlay()->FindChild("Panel/TestMode"), nullptr) << "\"TEST MODE\" shows in test mode";
  EXPECT_EQ(Overlay()->FindChild("Panel/TestMode")->Get<Text>()->text, "TEST MODE");
  Run(1.0f);
  EXPECT_TRUE(ads->adShowing());
  Overlay()->FindChild("Panel/CloseAdButton")->Get<Button>()->Click();  // before the end: skipped
  EXPECT_FALSE(ads->adShowing());
  // Closing takes three stages: adShowing turns false within the click, the result arrives in this
  // frame, and the overlay is gone after the next.
  Frame();
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
  Frame();
  EXPECT_EQ(Overlay(), nullptr) << "the overlay is gone";

  ads->Show("rewardedVideo", [this](ShowResult r) { results.push_back(r); });
  // Running past the ad's full length is what makes the same button report Finished instead of
  // Skipped.
  Run(ads->adSeconds + 0.2f);
  EXPECT_TRUE(ads->adShowing()) << "in ready mode the player closes the ad";
  Overlay()->FindChild("Panel/CloseAdButton")->Get<Button>()->Click();
  Frame();
  EXPECT_EQ(results.back(), ShowResult::Finished);
}

TEST_F(Simulated, APressAfterTheServiceWentFindsNobody) {
  Use(SimulatedAds::Mode::ready);
  ads->Initialize("3000001", false);
  Run(2.0f);
  ads->Show("interstitial_video", [this](ShowResult r) { results.push_back(r); });
  // Fetched while the service still exists, to be pressed once it has gone.
  SceneObject* close = Overlay()->FindChild("Panel/CloseAdButton");
  ASSERT_NE(close, nullptr);
  engine.SetAds(std::make_unique<NoAds>());  // the service is gone, its overlay stays
  ads = nullptr;
  close->Get<Button>()->Click();  // must not reach the freed service
  // The engine is stepped directly, because Frame would call Update through the pointer just
  // cleared.
  engine.Step(kDt);
  EXPECT_TRUE(results.empty());
  EXPECT_NE(Overlay(), nullptr);
}

TEST_F(Simulated, TheTestAdSaysWhatItIsInWordsNeverItsPlacementId) {
  const struct {
    const char* placement;
    const char* said;
  } cases[] = {{"rewardedVideo", "A video for extra moves"},
               {"interstitial_video", "An ad between levels"},
               {"someOtherPlacement", "An ad"}};
  Use(SimulatedAds::Mode::ready);
  ads->Initialize("3000001", true);
  Run(2.0f);
  for (const auto& c : cases) {
    ads->Show(c.placement);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->FindChild("Panel/Placement")->Get<Text>()->text, c.said);
    // Walks the whole overlay with a stack of objects still to visit, so the placement id is
    // looked for in every Text at any depth, not just in the label checked above.
    std::vector<const SceneObject*> open{Overlay()};
    while (!open.empty()) {
      const SceneObject* o = open.back();
      open.pop_back();
      if (const Text* t = o->Get<Text>()) {
        EXPECT_EQ(t->text.find(c.placement), std::string::npos) << t->text;
      }
      for (size_t i = 0; i < o->childCount(); ++i) open.push_back(o->child(i));
    }
    ads->CloseAd();
    // Two frames let the closed ad's overlay disappear, so the next round finds the new one and
    // not its remains.
    Frame();
    Frame();
  }
}

TEST_F(Simulated, NoTestModeNoTestModeLabel) {
  Use(SimulatedAds::Mode::ready);
  ads->Initialize("3000001", false);
  Run(2.0f);
  ads->Show("interstitial_video");
  ASSERT_NE(Overlay(), nullptr);
  // The label exists only if Initialize was given test mode, which is false here.
  EXPECT_EQ(Overlay()->FindChild("Panel/TestMode"), nullptr);
}

TEST_F(Simulated, TheBannerIsAStripAtTheBottom) {
  Use(SimulatedAds::Mode::ready);
  ads->Initialize("3000001", true);
  ads->ShowBanner("banner_bottom");
  EXPECT_FALSE(ads->bannerShown()) << "not ready yet";
  Run(2.0f);
  ads->ShowBanner("banner_bottom");
  SceneObject* strip = engine.persistentRoot().FindChild("SimulatedBanner");
  ASSERT_NE(strip, nullptr);
  // The position is the strip's centre, so half its height is taken off to get the lower edge: a
  // strip 100 high would sit at -590 to end at -640.
  EXPECT_FLOAT_EQ(strip->localPosition.y - strip->size.y / 2, -640) << "its lower edge on the screen's";
  ads->HideBanner();
  EXPECT_FALSE(ads->bannerShown());
  // Hiding switches the strip off but keeps the object, so the pointer found above still serves.
  EXPECT_FALSE(strip->activeSelf());
  ads->ShowBanner("banner_bottom");
  EXPECT_TRUE(ads->bannerShown());
}

TEST_F(Simulated, ASecondShowWhileOneIsUpFails) {
  Use(SimulatedAds::Mode::ready);
  ads->Initialize("3000001", false);
  Run(2.0f);
  // Shown without a callback, so the single result below can only belong to the second call. That
  // call is refused on a later frame, like any other result, and the first ad stays up.
  ads->Show("interstitial_video");
  ads->Show("rewardedVideo", [this](ShowResult r) { results.push_back(r); });
  Frame();
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_EQ(ads->showingPlacement(), "interstitial_video");
}

}  // namespace
}  // namespace wm
