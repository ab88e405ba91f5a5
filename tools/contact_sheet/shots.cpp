#include "tools/contact_sheet/shots.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>
#include <map>
#include <memory>

#include "app/lib/auto_player.h"
#include "app/lib/level_player.h"
#include "app/lib/options.h"
#include "app/lib/session.h"
#include "board/tile_cell_controller.h"
#include "content/content.h"
#include "menus/hospital_button.h"
#include "menus/scene_names.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/pointer_input.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui.h"
#include "rules/guide_cards.h"
#include "rules/guide_hand.h"
#include "rules/hinting.h"
#include "rules/move_controller.h"
#include "rules/play_controller.h"
#include "state/game_state.h"
#include "state/guide_progress.h"

namespace wm::sheet {
namespace {

// Longest any screen may take to reach: a level played through by the
// built-in player ends well within it.
constexpr long kMaxFrames = 60L * 60 * 6;
// Frames a screen is given to come in (the menus and dialogs animate in for
// about half a second) before it is captured.
constexpr long kSettle = 50;

/// A headless run of the game with the steps a shot needs.
class Run {
 public:
  /// Every screen but the guide's own is taken as a player who has seen the
  /// first-time guide sees it; `guideStill` are the guide's parts still to show.
  Run(Options options, const std::string& assetsDir, std::vector<GuideTopic> guideStill = {})
      : session_(options, assetsDir) {
    for (GuideTopic t : kGuideTopics)
      if (std::find(guideStill.begin(), guideStill.end(), t) == guideStill.end()) MarkGuideSeen(engine().prefs(), t);
  }

  Engine& engine() { return session_.engine(); }
  GameState* state() { return engine().Find<GameState>(); }

  void Step(long frames = 1) {
    for (long i = 0; i < frames; ++i) session_.Frame(kFixedStep);
  }
  /// Steps until `done` holds; false when it never did.
  bool Until(const std::function<bool()>& done, long maxFrames = kMaxFrames) {
    for (long i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  /// Waits for the button to be pressable, presses it and lets it act.
  bool Click(const std::string& button) {
    if (!Until([&] { return LevelPlayer::FindVisibleButton(engine(), button) != nullptr; }, 600)) return false;
    LevelPlayer::ClickButton(engine(), button);
    Step(kSettle);
    return true;
  }
  std::string PlayState() {
    PlayController* pc = engine().Find<PlayController>();
    const Animator* screen = pc ? pc->object().Get<Animator>() : nullptr;
    return screen ? screen->CurrentStateName() : "";
  }
  /// From the objective dialog into play.
  bool IntoPlay() {
    if (!Until([&] { return PlayState() == "Objective"; }, 600)) return false;
    // The play screen drops a press while its dialog is still coming in:
    // press again, as a person would, until play starts.
    for (int tries = 0; tries < 8 && PlayState() == "Objective"; ++tries) Click("PlayButton");
    return Until([&] { return PlayState() == "Playing"; }, 600);
  }
  /// The built-in board player makes swaps until `done` holds.
  bool PlayUntil(const std::function<bool()>& done) {
    return Until([&] {
      if (done()) return true;
      board_.Step(engine());
      return false;
    });
  }
  long swaps() const { return board_.swapsSent(); }

 private:
  Session session_;
  AutoPlayer board_;
};

Options LevelOptions(int width, int height, int patient, const std::string& ads = "ready") {
  Options o;
  o.headless = true;
  o.width = width;
  o.height = height;
  o.seed = 7;
  o.ads = ads;
  o.hospital = 0;
  o.patient = patient;
  return o;
}

Options MenuOptions(int width, int height) {
  Options o = LevelOptions(width, height, 0);
  o.hospital.reset();
  o.patient.reset();
  return o;
}

/// The first patient of the first hospital with at least two sicknesses.
int PatientWithSeveralSicknesses(const Content& content) {
  const Hospital& h = *content.hospitalList.front();
  for (size_t i = 0; i < h.patients.size(); ++i)
    if (h.patients[i]->sicknesses.size() >= 2) return static_cast<int>(i);
  return 0;
}

/// Plays a level until it is decided as `outcome`, starting with one move
/// left for a loss.
bool Decided(Run& run, const std::string& outcome) {
  if (!run.IntoPlay()) return false;
  if (outcome == "Lost") {
    run.state()->moves = 1;
    if (auto* moves = run.engine().Find<MoveController>()) moves->UpdateMoves();
  }
  if (!run.PlayUntil([&] { return run.PlayState() == "Won" || run.PlayState() == "Lost"; })) return false;
  run.Step(kSettle * 2);
  return run.PlayState() == outcome;
}

using Driver = std::function<std::string(int w, int h, const std::string& assets, std::unique_ptr<Run>& run)>;

std::map<std::string, Driver> Drivers() {
  std::map<std::string, Driver> d;
  d["menus"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(MenuOptions(w, h), a);
    run->Step(kSettle * 2);
    return std::string();
  };
  d["hospitals"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(MenuOptions(w, h), a);
    run->Step(kSettle);
    return run->Click("PlayButton") ? "" : "no Play button on the main menu";
  };
  d["patients"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(MenuOptions(w, h), a);
    run->Step(kSettle);
    if (!run->Click("PlayButton")) return "no Play button on the main menu";
    auto hospitals = run->engine().FindAll<HospitalButton>();
    if (hospitals.empty()) return "no hospital card";
    const Button* card = hospitals.front()->object().Get<Button>();
    if (!card) return "the hospital card takes no press";
    const auto b = card->object().LocalBounds();
    const Vec3 c = card->object().LocalToWorld({(b.left + b.right) / 2, (b.bottom + b.top) / 2, 0});
    run->engine().pointer().Move({c.x, c.y});
    run->engine().pointer().Press({c.x, c.y});
    run->engine().pointer().Release({c.x, c.y});
    run->Step(kSettle * 2);
    return "";
  };
  d["quit"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(MenuOptions(w, h), a);
    run->Step(kSettle);
    return run->Click("QuitButton") ? "" : "no Quit button on the main menu";
  };
  d["objective"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a);
    return run->Until([&] { return run->PlayState() == "Objective"; }, 600) ? (run->Step(kSettle), "")
                                                                             : "no objective dialog";
  };
  d["level"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a);
    if (!run->IntoPlay()) return "the level did not start";
    run->Step(kSettle);
    return "";
  };
  d["cascade"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a);
    if (!run->IntoPlay()) return "the level did not start";
    if (!run->PlayUntil([&] { return run->swaps() >= 1; })) return "no swap was possible";
    run->Step(24);  // the swap is made and the matched pills are on their way
    return "";
  };
  d["hint"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a);
    if (!run->IntoPlay()) return "the level did not start";
    if (!run->Until([&] {
          auto* hint = run->engine().Find<Hinting>();
          return hint && hint->hasHints;
        }))
      return "no hint came";
    run->Step(20);
    return "";
  };
  d["sickness"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    const int patient = PatientWithSeveralSicknesses(*LoadContent(a + "/content"));
    run = std::make_unique<Run>(LevelOptions(w, h, patient), a);
    if (!run->IntoPlay()) return "the level did not start";
    if (!run->PlayUntil([&] { return run->state()->currentSickness >= 1 || run->PlayState() != "Playing"; }))
      return "the first sickness was not cured";
    if (run->state()->currentSickness < 1) return "the level ended before a second sickness";
    run->Step(30);
    return "";
  };
  d["won"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    AutoPlayer::SetDefaultStrength(AutoPlayer::Strength::Search);
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a);
    return Decided(*run, "Won") ? "" : "the level was not won";
  };
  d["lost"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0, "never"), a);
    return Decided(*run, "Lost") ? "" : "the level was not lost";
  };
  d["offer"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0, "ready"), a);
    if (!Decided(*run, "Lost")) return "the level did not run out of moves";
    return run->Click("RewardVideoButton") ? "" : "no video was offered";
  };
  d["guide"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    // A new player's first level: the counters card, then the hand.
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a, std::vector<GuideTopic>(kGuideTopics.begin(), kGuideTopics.end()));
    if (!run->IntoPlay()) return "the level did not start";
    if (!run->Click("GuideGotIt")) return "no guide card on the first level";
    // Caught part-way through its slide, between the two pills.
    if (!run->Until([&] {
          const GuideHand* hand = run->engine().Find<GuideHand>();
          if (!hand || !hand->Showing()) return false;
          const Vec3 tip = hand->Fingertip(), a = hand->Showing()->from->object().worldPosition(),
                     b = hand->Showing()->to->object().worldPosition();
          const float da = std::abs(tip.x - a.x) + std::abs(tip.y - a.y), db = std::abs(tip.x - b.x) + std::abs(tip.y - b.y);
          return da > 30 && db > 30;
        }, 600))
      return "no hand showed a swap";
    return "";
  };
  d["guide-card"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    // The first level with a bomb on the board brings the bombs card.
    const int patient = PatientWithSeveralSicknesses(*LoadContent(a + "/content"));
    run = std::make_unique<Run>(LevelOptions(w, h, patient), a, std::vector<GuideTopic>{GuideTopic::bombs});
    if (!run->IntoPlay()) return "the level did not start";
    if (!run->Until([&] {
          const GuideCards* cards = run->engine().Find<GuideCards>();
          return cards && cards->CardOpen();
        }, 600))
      return "no guide card came";
    run->Step(30);  // faded in
    return "";
  };
  return d;
}

}  // namespace

const std::vector<ShotSpec>& AllShots() {
  static const std::vector<ShotSpec> shots = {
      {"menus", "Main menu"},
      {"hospitals", "Hospitals"},
      {"patients", "Patient list"},
      {"quit", "Quit?"},
      {"objective", "Treatment plan"},
      {"level", "A level"},
      {"cascade", "A cascade"},
      {"hint", "The hint"},
      {"sickness", "Sickness cured, the next one"},
      {"won", "Won"},
      {"lost", "Lost"},
      {"offer", "The offer of moves, taken"},
      {"guide", "First-time guide: the hand"},
      {"guide-card", "First-time guide: a card"},
  };
  return shots;
}

std::string TakeShot(const std::string& name, int width, int height, const std::string& assetsDir,
                     const std::string& png) {
  const auto drivers = Drivers();
  const auto it = drivers.find(name);
  if (it == drivers.end()) return "no shot named " + name;
  std::unique_ptr<Run> run;
  const std::string failed = it->second(width, height, assetsDir, run);
  if (!failed.empty()) return failed;
  SdlBackend backend;
  BackendOptions bo;
  bo.headless = true;
  bo.width = width;
  bo.height = height;
  bo.assetsDir = assetsDir;
  if (!backend.Open(bo)) return "cannot open the off-screen target";
  backend.Draw(run->engine());
  return backend.SaveScreenshot(png) ? "" : "cannot write " + png;
}

}  // namespace wm::sheet
