// The menus, the patient list, the ads' cards, the play screen with its
// header, counters, banner, guide cards and dialogs, drawn off-screen at
// three window sizes as a player reaches them (through the pointer, the
// wheel included): every text that shows is readable, at a contrast ratio
// of at least 4.5:1 against the pixels around it.
//
// The pictures land in <build>/menu-screens/<screen>-<W>x<H>.png for a person
// to look at; each screen below is also the way to reach it headless.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/reward_video_ad.h"
#include "app/lib/options.h"
#include "app/lib/session.h"
#include "content/content.h"
#include "menus/hospital_button.h"
#include "menus/main_controller.h"
#include "menus/patient_button.h"
#include "menus/scene_controller.h"
#include "menus/scene_names.h"
#include "menus/select_patient_controller.h"
#include "platform/ads_service.h"
#include "platform/button.h"
#include "platform/preferences.h"
#include "platform/scene_object.h"
#include "platform/scroll_view.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui.h"
#include "platform/animator.h"
#include "rules/guide_cards.h"
#include "rules/play_controller.h"
#include "rules/sickness_progress.h"
#include "state/game_state.h"
#include "state/guide_progress.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

constexpr double kMinContrast = 4.5;

// --- reaching the screens ----------------------------------------------

void Frames(Session& s, int n) {
  for (int i = 0; i < n; ++i) s.Frame(kFixedStep);
}

template <class T>
T& Only(Session& s) {
  auto all = s.engine().FindAll<T>();
  if (all.empty()) throw std::runtime_error("screen not reached");
  return *all.front();
}

Vec2 CentreOf(const SceneObject& o) {
  const auto b = o.LocalBounds();
  const Vec3 w = o.LocalToWorld({(b.left + b.right) / 2, (b.bottom + b.top) / 2, 0});
  return {w.x, w.y};
}

void Tap(Session& s, const SceneObject& o) {
  const Vec2 c = CentreOf(o);
  s.engine().pointer().Move(c);
  s.engine().pointer().Press(c);
  s.engine().pointer().Release(c);
  Frames(s, 2);
}

void OpenHospitals(Session& s) {
  Frames(s, 30);
  Tap(s, *Only<MainController>(s).object().FindChild("HomePanel")->FindChild("PlayButton"));
  Frames(s, 90);
}

void OpenPatients(Session& s) {
  OpenHospitals(s);
  for (HospitalButton* b : s.engine().FindAll<HospitalButton>())
    if (b->hospital == s.content().hospitalList.front()) Tap(s, b->object());
  Frames(s, 90);
}

PatientButton* ShownPatient(Session& s, int index) {
  for (PatientButton* b : s.engine().FindAll<PatientButton>())
    if (b->patient && b->patientIdx == index) return b;
  return nullptr;
}

void GiveStars(Session& s, int hospital, int patients, int stars) {
  const Hospital& h = *s.content().hospitalList[static_cast<size_t>(hospital)];
  for (int i = 0; i < patients; ++i) s.engine().prefs().SetInt(h.GetPatientId(h.patients[static_cast<size_t>(i)]), stars);
}

void LoseLevel(Session& s) {
  Frames(s, 60);
  Only<PlayController>(s).Play();
  Frames(s, 60);
  Only<GameState>(s).moves = 0;  // with moves left the lost dialog goes back to play
  Only<PlayController>(s).Loss();
  Frames(s, 90);
}

/// A player who has seen the first-time guide: its cards would cover these screens.
void SeeTheGuide(Session& s) {
  for (GuideTopic t : kGuideTopics) s.engine().prefs().SetInt(GuideKey(t), 1);
}

/// Runs until `done` holds, at most `frames` frames.
void FramesUntil(Session& s, const std::function<bool()>& done, int frames) {
  for (int i = 0; i < frames && !done(); ++i) s.Frame(kFixedStep);
  if (!done()) throw std::runtime_error("screen not reached");
}

/// Into play from the treatment plan, as its Play button takes it.
void IntoPlay(Session& s) {
  Frames(s, 60);
  Only<PlayController>(s).Play();
  Frames(s, 60);
}

/// The guide's card of `topic`, its first time, in a level that shows it.
void GuideCard(Session& s, GuideTopic topic) {
  s.engine().prefs().SetInt(GuideKey(topic), 0);
  IntoPlay(s);
  FramesUntil(s, [&] { return Only<GuideCards>(s).CardOpen(); }, 600);
  if (Only<GuideCards>(s).OpenTopic() != topic) throw std::runtime_error("another card came");
  Frames(s, 30);  // faded in
}

/// The built-in player plays until the banner of a cure is in `state`, and a moment more.
void BannerIn(Session& s, const char* state) {
  Animator& banner = *Only<SicknessProgress>(s).banner;
  FramesUntil(s, [&] { return banner.IsInState(state); }, 60 * 300);
  Frames(s, 25);  // popped in
}

struct Screen {
  const char* name;
  bool inLevel;  // starts in the level of the first hospital's patient `patient`
  std::function<void(Session&)> go;
  int patient = 6;
  bool autoplay = false;  // the built-in player plays
};

// The ads' placements by their internal names, which no text may show.
const char* const kPlacementIds[] = {"banner_bottom", "interstitial_video", "rewardedVideo"};

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"home", false, [](Session& s) { Frames(s, 90); }},
      {"hospitals", false, OpenHospitals},
      {"hospital-locked-pressed", false,
       [](Session& s) {
         OpenHospitals(s);
         for (HospitalButton* b : s.engine().FindAll<HospitalButton>())
           if (b->hospital == s.content().hospitalList[1]) Tap(s, b->object());
         Frames(s, 30);
       }},
      {"patients", false, OpenPatients},
      {"patients-scrolled", false,
       [](Session& s) {
         OpenPatients(s);
         const ScrollView* scroll = Only<SelectPatientController>(s).targetScrollRect();
         for (int i = 0; i < 6; ++i) s.engine().pointer().Scroll(CentreOf(scroll->object()), 120);
         Frames(s, 30);
       }},
      {"patient-locked-pressed", false,
       [](Session& s) {
         OpenPatients(s);
         Tap(s, ShownPatient(s, 1)->object());
         Frames(s, 30);
       }},
      {"patients-progress", false,
       [](Session& s) {
         GiveStars(s, 0, 8, 2);
         OpenPatients(s);
       }},
      {"patients-after-level", true,
       [](Session& s) {
         Frames(s, 60);
         Only<SceneController>(s).GoMainScene();
         Frames(s, 150);
       }},
      {"plan", true, [](Session& s) { Frames(s, 60); }, 39},  // four sicknesses: every row of the plan
      {"out-of-moves", true, LoseLevel},
      {"rewarded-ad", true,
       [](Session& s) {
         LoseLevel(s);
         Only<RewardVideoAd>(s).ShowRewardAd();
         Frames(s, 30);
       }},
      {"interstitial-ad", false,
       [](Session& s) {
         Frames(s, 120);  // the simulated placements are ready a little after the start
         s.engine().ads().Show("interstitial_video");
         Frames(s, 30);
       }},
      {"moves-awarded", true,
       [](Session& s) {
         LoseLevel(s);
         Only<RewardVideoAd>(s).GoMovesAwarded();
         Frames(s, 20);
       }},
      // The play screen itself: header, moves, score, counters, and a score above 0.
      {"playing", true,
       [](Session& s) {
         IntoPlay(s);
         Only<GameState>(s).score = 1280;
         Frames(s, 60);
       },
       39},
      {"paused", true,
       [](Session& s) {
         IntoPlay(s);
         Only<PlayController>(s).Options();
         Frames(s, 60);
       }},
      {"won", true,
       [](Session& s) {
         IntoPlay(s);
         Only<GameState>(s).score = 1280;
         Only<PlayController>(s).Won();
         Frames(s, 200);  // the stars, the score and the sparks are in
       }},
      {"sickness-cured", true, [](Session& s) { BannerIn(s, "Cured"); }, 10, true},
      {"sickness-next", true, [](Session& s) { BannerIn(s, "Next"); }, 10, true},
      {"guide-counters", true, [](Session& s) { GuideCard(s, GuideTopic::counters); }, 0},
      {"guide-bottom-row", true, [](Session& s) { GuideCard(s, GuideTopic::bottomRow); }, 10},
      {"guide-two-colour", true, [](Session& s) { GuideCard(s, GuideTopic::twoColour); }, 28},
  };
  return screens;
}

// --- measuring ------------------------------------------------------------

struct Rgb {
  double r, g, b;
};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(Rgb c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
double ContrastRatio(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastRatio, MatchesTheKnownPairs) {
  EXPECT_NEAR(ContrastRatio({1, 1, 1}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({1, 1, 1}, {1, 1, 1}), 1.0, 1e-9);
  // #767676 on white is the lightest grey that passes 4.5:1.
  EXPECT_NEAR(ContrastRatio({118 / 255.0, 118 / 255.0, 118 / 255.0}, {1, 1, 1}), 4.54, 0.01);
  EXPECT_LT(ContrastRatio({0, 1, 0}, {0.8, 0.9, 1.0}), 1.5);  // bright green on light blue
}

std::string Hex(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return buf;
}

struct PixelBox {
  int x0, y0, x1, y1;  // x1, y1 past the end
};

/// A copy of the drawn picture.
class Picture {
 public:
  explicit Picture(SDL_Surface* s) : w_(s->w), h_(s->h), px_(static_cast<size_t>(s->w) * s->h) {
    for (int y = 0; y < h_; ++y) {
      const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < w_; ++x) {
        Uint32 v;
        std::memcpy(&v, row + x * 4, 4);
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
        px_[static_cast<size_t>(y) * w_ + x] = {r / 255.0, g / 255.0, b / 255.0};
      }
    }
  }
  int w() const { return w_; }
  int h() const { return h_; }
  Rgb At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

std::string PathOf(const SceneObject& o) {
  std::string p = o.name();
  for (const SceneObject* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

/// Where the label's letters are drawn, in pixels: its natural size, shrunk
/// to the label's width as the renderer does, placed by its alignment.
PixelBox TextBox(SdlBackend& backend, const Text& t) {
  const SceneObject& o = t.object();
  const auto b = o.LocalBounds();
  Vec2 n = backend.NaturalTextSize(t);
  const float rectW = b.right - b.left;
  if (n.x > rectW && n.x > 0) n = {rectW, n.y * rectW / n.x};
  float cx = (b.left + b.right) / 2;
  if (t.align == Text::Align::Left) cx = b.left + n.x / 2;
  else if (t.align == Text::Align::Right) cx = b.right - n.x / 2;
  const float cy = (b.bottom + b.top) / 2;
  const Vec3 lo = o.LocalToWorld({cx - n.x / 2, cy - n.y / 2, 0});
  const Vec3 hi = o.LocalToWorld({cx + n.x / 2, cy + n.y / 2, 0});
  const Vec2 p0 = backend.DesignToPixel({std::min(lo.x, hi.x), std::max(lo.y, hi.y)});
  const Vec2 p1 = backend.DesignToPixel({std::max(lo.x, hi.x), std::min(lo.y, hi.y)});
  return {static_cast<int>(std::floor(p0.x)), static_cast<int>(std::floor(p0.y)), static_cast<int>(std::ceil(p1.x)),
          static_cast<int>(std::ceil(p1.y))};
}

struct Reading {
  bool shown = false;    // letters of it are on the picture (not covered, not clipped away)
  double contrast = 0;   // the ink against what lies behind its letters: the worst of the best 90 %
  Rgb behind{};          // the median colour behind them
};

double Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

/// `with` is the screen, `without` the same screen drawn with no text at all:
/// the label's letters are where the two differ inside its box, and what
/// lies behind them is `without` there. A label is shown when the cores of
/// its letters (the pixels that differ most from what is behind them) have
/// its own colour: one that a dialog covers, that a dimming panel darkens or
/// that a clip cuts away is not what the player reads now. Only the cores
/// tell: the soft edge between dimmed letters and a dimmed backdrop can pass
/// through the label's own colour.
Reading Measure(const Picture& with, const Picture& without, const PixelBox& box, Rgb ink) {
  Reading r;
  const int x0 = std::max(0, box.x0), y0 = std::max(0, box.y0);
  const int x1 = std::min(with.w(), box.x1), y1 = std::min(with.h(), box.y1);
  std::vector<double> ratios;
  std::vector<Rgb> behind;
  std::vector<std::pair<double, bool>> letters;  // how far from what is behind, and whether in the ink
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb a = with.At(x, y), b = without.At(x, y);
      if (Distance(a, b) < 0.1) continue;
      letters.push_back({Distance(a, b), Distance(a, ink) < 0.06});
      ratios.push_back(ContrastRatio(ink, b));
      behind.push_back(b);
    }
  std::sort(letters.begin(), letters.end(), [](const auto& p, const auto& q) { return p.first > q.first; });
  const size_t cores = letters.size() / 5;
  size_t inked = 0;
  for (size_t i = 0; i < cores; ++i) inked += letters[i].second ? 1 : 0;
  // Small letters have few pixels of full ink; dimmed ones have none.
  r.shown = cores >= 6 && inked * 10 >= cores;
  if (!r.shown) return r;
  std::sort(ratios.begin(), ratios.end());
  r.contrast = ratios[ratios.size() / 10];
  std::sort(behind.begin(), behind.end(), [](Rgb a, Rgb b) { return Luminance(a) < Luminance(b); });
  r.behind = behind[behind.size() / 2];
  return r;
}

struct Size {
  int w, h;
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class MenuScreens : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    BackendOptions bo;
    bo.headless = true;
    bo.width = GetParam().w;
    bo.height = GetParam().h;
    bo.assetsDir = WM_SOURCE_ASSETS;
    ASSERT_TRUE(backend_.Open(bo));
    outDir_ = fs::path(WM_TEST_BINARY_DIR) / "menu-screens";
    fs::create_directories(outDir_);
  }
  void TearDown() override { backend_.Close(); }

  SdlBackend backend_;
  fs::path outDir_;
};

TEST_P(MenuScreens, EveryTextStandsOutFromWhatIsBehindIt) {
  for (const Screen& screen : Screens()) {
    SCOPED_TRACE(screen.name);
    Options o;
    o.headless = true;
    o.seed = 7;
    if (screen.inLevel) {
      o.hospital = 0;
      o.patient = screen.patient;
    }
    o.autoplay = screen.autoplay;
    // A fresh start: the scene names are kept for the whole run of the program.
    SceneController::lastScene.clear();
    SceneController::currentScene.clear();
    Session session(o, WM_SOURCE_ASSETS);
    SeeTheGuide(session);
    ASSERT_NO_THROW(screen.go(session));
    backend_.Draw(session.engine());
    const std::string file = std::string(screen.name) + "-" + std::to_string(GetParam().w) + "x" +
                             std::to_string(GetParam().h) + ".png";
    EXPECT_TRUE(backend_.SaveScreenshot((outDir_ / file).string()));
    const Picture with(backend_.targetSurface());
    const auto texts = session.engine().FindAll<Text>();
    for (Text* t : texts) t->SetEnabled(false);
    backend_.Draw(session.engine());
    const Picture without(backend_.targetSurface());
    for (Text* t : texts) t->SetEnabled(true);
    int measured = 0;
    for (Text* t : texts) {
      for (const char* id : kPlacementIds)
        EXPECT_EQ(t->text.find(id), std::string::npos) << PathOf(t->object()) << " shows \"" << t->text << "\"";
      if (t->text.empty() || !t->object().hasRect) continue;
      // A text on its way in or out (a fade, the list's edges) is read once it is whole.
      if (EffectiveAlpha(t->object()) * t->color.a < 0.99f) continue;
      const Rgb ink{t->color.r, t->color.g, t->color.b};
      const Reading r = Measure(with, without, TextBox(backend_, *t), ink);
      if (!r.shown) continue;
      ++measured;
      EXPECT_GE(r.contrast, kMinContrast)
          << PathOf(t->object()) << " \"" << t->text << "\": ink " << Hex(ink) << " on " << Hex(r.behind) << " in "
          << file;
    }
    EXPECT_GE(measured, 2) << "no text measured on " << file;
  }
}

/// The pixels an object's own rectangle covers.
PixelBox RectBox(SdlBackend& backend, const SceneObject& o, float inset = 0) {
  const auto b = o.LocalBounds();
  const Vec3 lo = o.LocalToWorld({b.left + inset, b.bottom, 0});
  const Vec3 hi = o.LocalToWorld({b.right - inset, b.top, 0});
  const Vec2 p0 = backend.DesignToPixel({std::min(lo.x, hi.x), std::max(lo.y, hi.y)});
  const Vec2 p1 = backend.DesignToPixel({std::max(lo.x, hi.x), std::min(lo.y, hi.y)});
  return {static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)),
          static_cast<int>(std::lround(p1.x)), static_cast<int>(std::lround(p1.y))};
}

bool Inside(const PixelBox& in, const PixelBox& out) {
  return in.x0 >= out.x0 && in.x1 <= out.x1 && in.y0 >= out.y0 && in.y1 <= out.y1;
}

std::string Show(const PixelBox& b) {
  return std::to_string(b.x0) + ".." + std::to_string(b.x1) + " x " + std::to_string(b.y0) + ".." + std::to_string(b.y1);
}

// A caption keeps clear of its button's rounded ends (a quarter of the
// button's height), a hospital's name of its card's edge, the treatment
// plan's pills of its panel's dashed inner frame (32 units in from the
// panel's edge, and 8 more), at every window size, the smallest included.
TEST_P(MenuScreens, TextsAndPillsKeepClearOfTheirEdges) {
  for (const Screen& screen : Screens()) {
    SCOPED_TRACE(screen.name);
    Options o;
    o.headless = true;
    o.seed = 7;
    if (screen.inLevel) {
      o.hospital = 0;
      o.patient = screen.patient;
    }
    o.autoplay = screen.autoplay;
    SceneController::lastScene.clear();
    SceneController::currentScene.clear();
    Session session(o, WM_SOURCE_ASSETS);
    SeeTheGuide(session);
    ASSERT_NO_THROW(screen.go(session));
    backend_.Draw(session.engine());
    for (Text* t : session.engine().FindAll<Text>()) {
      const SceneObject* parent = t->object().parent();
      if (t->text.empty() || !parent || EffectiveAlpha(t->object()) < 0.99f) continue;
      const PixelBox text = TextBox(backend_, *t);
      if (parent->Get<HospitalButton>()) {
        if (t->object().name() == "Title") {
          EXPECT_TRUE(Inside(text, RectBox(backend_, *parent, 16)))
              << PathOf(t->object()) << " \"" << t->text << "\" at " << Show(text) << " reaches the card's edge "
              << Show(RectBox(backend_, *parent));
        }
      } else if (parent->Get<Button>() && parent->Get<Image>() && parent->hasRect) {
        EXPECT_TRUE(Inside(text, RectBox(backend_, *parent, parent->size.y / 4)))
            << PathOf(t->object()) << " \"" << t->text << "\" at " << Show(text) << " reaches the ends of "
            << Show(RectBox(backend_, *parent));
      }
    }
    for (Image* i : session.engine().FindAll<Image>()) {
      const std::string path = PathOf(i->object());
      if (path.find("ObjectiveDialog/Panel/Sicknesses") == std::string::npos || !i->sprite) continue;
      const SceneObject* panel = i->object().parent()->parent()->parent();
      EXPECT_TRUE(Inside(RectBox(backend_, i->object()), RectBox(backend_, *panel, 40)))
          << path << " at " << Show(RectBox(backend_, i->object())) << " reaches the frame of "
          << Show(RectBox(backend_, *panel));
    }
  }
}

std::string SizeLabel(const ::testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

INSTANTIATE_TEST_SUITE_P(ThreeWindows, MenuScreens,
                         ::testing::Values(Size{720, 1280}, Size{1280, 720}, Size{1920, 1080}, Size{360, 640}),
                         SizeLabel);

}  // namespace
}  // namespace wm
