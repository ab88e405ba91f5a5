// Every screen in every shipped language, drawn off-screen in portrait and in
// landscape: no label's text is wider or taller than its box at its own font
// size. (The renderer would shrink a too-wide text to fit, so the picture
// never spills over, but a translation that needs it is too long: letters
// that shrink are hard to read and no longer match their neighbours.)
//
// The pictures land in <build>/language-screens/ for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ads/reward_video_ad.h"
#include "app/lib/options.h"
#include "app/lib/session.h"
#include "content/content.h"
#include "menus/hospital_button.h"
#include "menus/main_controller.h"
#include "platform/language.h"
#include "platform/preferences.h"
#include "platform/scene_object.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "rules/objective_dialog_sickness_controller.h"
#include "rules/guide_cards.h"
#include "rules/play_controller.h"
#include "rules/sickness_progress.h"
#include "state/guide_progress.h"
#include "state/game_state.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

// Text may reach this far past its box: the font's hinting rounds glyph
// advances to whole pixels, which at landscape's 0.56 pixels per unit is
// about a unit.
constexpr float kSlack = 1.5f;

struct Screen {
  const char* name;
  bool inLevel;                            // starts in the play scene (first hospital's hardest patient)
  std::function<void(Session&)> go;        // from the start of the scene to the screen
};

template <class T>
T& Only(Session& s) {
  auto all = s.engine().FindAll<T>();
  EXPECT_FALSE(all.empty());
  if (all.empty()) throw std::runtime_error("screen not reached");
  return *all.front();
}

void Frames(Session& s, int frames) {
  for (int i = 0; i < frames; ++i) s.Frame(kFixedStep);
}

/// Every part of the first-time guide shown already but `still`, so a
/// screen shows that part alone, or (with none) shows no guide at all.
void GuideSeenBut(Session& s, std::optional<GuideTopic> still = std::nullopt) {
  for (GuideTopic t : kGuideTopics) s.engine().prefs().SetInt(GuideKey(t), still == t ? 0 : 1);
}

/// Into play with only the guide's `topic` still to show, and up to it.
void GuideScreen(Session& s, GuideTopic topic) {
  GuideSeenBut(s, topic);
  Frames(s, 60);
  Only<PlayController>(s).Play();
  Frames(s, 60);
  if (topic != GuideTopic::swap) {
    EXPECT_TRUE(Only<GuideCards>(s).CardOpen()) << GuideKey(topic);
  }
}

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"home", false, [](Session& s) { Frames(s, 90); }},
      {"hospitals", false,
       [](Session& s) {
         Frames(s, 30);
         Only<MainController>(s).SelectHospital();
         Frames(s, 90);
       }},
      {"patients", false,
       [](Session& s) {
         Frames(s, 30);
         Only<MainController>(s).SelectHospital();
         Frames(s, 60);
         Only<HospitalButton>(s).HospitalSelected();
         Frames(s, 90);
       }},
      {"plan", true, [](Session& s) { Frames(s, 60); }},
      {"level", true,
       [](Session& s) {
         GuideSeenBut(s);
         Frames(s, 60);
         Only<PlayController>(s).Play();
         Frames(s, 60);
       }},
      {"options", true,
       [](Session& s) {
         GuideSeenBut(s);
         Frames(s, 60);
         Only<PlayController>(s).Play();
         Frames(s, 60);
         Only<PlayController>(s).Options();
         Frames(s, 60);
       }},
      {"won", true,
       [](Session& s) {
         GuideSeenBut(s);
         Frames(s, 60);
         Only<PlayController>(s).Play();
         Frames(s, 60);
         Only<PlayController>(s).Won();
         Frames(s, 90);
       }},
      {"lost", true,
       [](Session& s) {
         GuideSeenBut(s);
         Frames(s, 60);
         Only<PlayController>(s).Play();
         Frames(s, 60);
         Only<GameState>(s).moves = 0;  // with moves left the lost dialog goes back to play
         Only<PlayController>(s).Loss();
         Frames(s, 90);
       }},
      {"rewarded-ad", true,
       [](Session& s) {
         GuideSeenBut(s);
         Frames(s, 60);
         Only<PlayController>(s).Play();
         Frames(s, 60);
         Only<GameState>(s).moves = 0;
         Only<PlayController>(s).Loss();
         Frames(s, 90);
         Only<RewardVideoAd>(s).ShowRewardAd();
         Frames(s, 30);
       }},
      // The first-time guide: each card, and the hand showing a first swap.
      {"guide-counters", true, [](Session& s) { GuideScreen(s, GuideTopic::counters); }},
      {"guide-bottom-row", true, [](Session& s) { GuideScreen(s, GuideTopic::bottomRow); }},
      {"guide-bombs", true, [](Session& s) { GuideScreen(s, GuideTopic::bombs); }},
      {"guide-frozen", true, [](Session& s) { GuideScreen(s, GuideTopic::frozen); }},
      {"guide-two-colour", true, [](Session& s) { GuideScreen(s, GuideTopic::twoColour); }},
      {"guide-hand", true,
       [](Session& s) {
         GuideScreen(s, GuideTopic::swap);
         Frames(s, 50);  // the hand part-way through its slide
       }},
  };
  return screens;
}

struct Overflow {
  std::string path, text;
  Vec2 natural, box;
};

std::string PathOf(const SceneObject& o) {
  std::string p = o.name();
  for (const SceneObject* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

std::vector<Overflow> Overflows(SdlBackend& backend, const std::vector<Text*>& texts) {
  std::vector<Overflow> out;
  for (Text* t : texts) {
    const SceneObject& o = t->object();
    if (t->text.empty() || !o.hasRect) continue;
    const Vec2 natural = backend.NaturalTextSize(*t);
    if (natural.x > o.size.x + kSlack || natural.y > o.size.y + kSlack)
      out.push_back({PathOf(o), t->text, natural, o.size});
  }
  return out;
}

/// Labels that show an English text the catalogue translates: a text that
/// was put on screen without going through Tr.
std::vector<std::string> Untranslated(const std::vector<Text*>& texts) {
  std::vector<std::string> out;
  for (Text* t : texts) {
    if (t->text.empty()) continue;
    if (Tr(t->text) != t->text || TrC("hospital name", t->text) != t->text ||
        TrC("sickness name", t->text) != t->text)
      out.push_back(PathOf(t->object()) + " \"" + t->text + "\"");
  }
  return out;
}

std::string Describe(const std::vector<Overflow>& list) {
  std::string s;
  char buf[160];
  for (const auto& o : list) {
    std::snprintf(buf, sizeof buf, " needs %.0f x %.0f, has %.0f x %.0f\n", o.natural.x, o.natural.y, o.box.x,
                  o.box.y);
    s += "  " + o.path + " \"" + o.text + "\"" + buf;
  }
  return s;
}

struct Shot {
  std::string language;  // "en" is the English as written
  int width, height;
};

// Test names and failure messages show "de 720x1280", not the object's bytes.
void PrintTo(const Shot& shot, std::ostream* os) {
  *os << shot.language << " " << shot.width << "x" << shot.height;
}

/// English and every language of po/LINGUAS, each upright and on its side.
std::vector<Shot> AllShots() {
  std::vector<std::string> languages = {"en"};
  std::ifstream in(std::string(WM_PO_DIR) + "/LINGUAS");
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') languages.push_back(l);
  std::vector<Shot> shots;
  for (const auto& size : {std::pair{720, 1280}, std::pair{1280, 720}})
    for (const auto& l : languages) shots.push_back({l, size.first, size.second});
  return shots;
}

class LanguageScreens : public ::testing::TestWithParam<Shot> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const Shot& shot = GetParam();
    if (shot.language != "en") {
      ASSERT_TRUE(UseLanguages(WM_LOCALE_DIR, shot.language));
      ASSERT_EQ(CatalogueLanguage(WM_LOCALE_DIR, shot.language), shot.language) << "no catalogue built";
    }
    BackendOptions bo;
    bo.headless = true;
    bo.width = shot.width;
    bo.height = shot.height;
    bo.assetsDir = WM_SOURCE_ASSETS;
    ASSERT_TRUE(backend_.Open(bo));
    outDir_ = fs::path(WM_TEST_BINARY_DIR) / "language-screens";
    fs::create_directories(outDir_);
  }
  void TearDown() override {
    backend_.Close();
    StopTranslating();
  }

  std::string ShotName(const char* screen) const {
    const Shot& shot = GetParam();
    return shot.language + "-" + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
           "-" + screen + ".png";
  }

  SdlBackend backend_;
  fs::path outDir_;
};

TEST_P(LanguageScreens, NoTextOverflowsItsBoxOnAnyScreen) {
  for (const Screen& screen : Screens()) {
    SCOPED_TRACE(screen.name);
    Options o;
    o.headless = true;
    o.seed = 7;
    if (screen.inLevel) {
      o.hospital = 0;
      o.patient = 39;  // four sicknesses: the treatment plan's every row
    }
    Session session(o, WM_SOURCE_ASSETS);
    ASSERT_NO_THROW(screen.go(session));
    backend_.Draw(session.engine());
    EXPECT_TRUE(backend_.SaveScreenshot((outDir_ / ShotName(screen.name)).string()));
    const auto texts = session.engine().FindAll<Text>();
    EXPECT_GE(texts.size(), 3u);
    const auto over = Overflows(backend_, texts);
    EXPECT_TRUE(over.empty()) << "texts wider or taller than their labels:\n" << Describe(over);
    if (GetParam().language != "en")
      for (const std::string& u : Untranslated(texts)) ADD_FAILURE() << "shown in English: " << u;
  }
}

// The content's names, each in the label that shows it: every hospital on its
// button, every sickness in a row of the treatment plan.
TEST_P(LanguageScreens, EveryContentNameFitsWhereItIsShown) {
  Options o;
  o.headless = true;
  o.hospital = 0;
  o.patient = 39;
  Session session(o, WM_SOURCE_ASSETS);
  Frames(session, 60);
  Text* row = nullptr;
  for (auto* r : session.engine().FindAll<ObjectiveDialogSicknessController>())
    if (r->sicknessName) row = r->sicknessName;
  ASSERT_NE(row, nullptr);
  const std::string shown = row->text;
  std::vector<Overflow> over;
  std::set<std::string> names;
  for (const Sickness& s : session.content().sicknesses) names.insert(s.sicknessName);
  for (const std::string& name : names) {
    row->text = TrC("sickness name", name);
    for (auto& v : Overflows(backend_, {row})) over.push_back(v);
  }
  row->text = shown;
  EXPECT_TRUE(over.empty()) << Describe(over);

  // In play: the header's sickness line and the banner of a cure, with every
  // name in the longest form each takes.
  SicknessProgress* progress = session.engine().Find<SicknessProgress>();
  ASSERT_NE(progress, nullptr);
  std::vector<Overflow> overPlay;
  const std::vector<std::pair<Text*, std::string>> saved = {{progress->label, progress->label->text},
                                                            {progress->bannerTitle, progress->bannerTitle->text},
                                                            {progress->bannerLine, progress->bannerLine->text}};
  for (const std::string& name : names) {
    progress->label->text = SicknessProgress::LabelText(name, 4, 4);
    progress->bannerTitle->text = SicknessProgress::CuredTitle(name);
    progress->bannerLine->text = SicknessProgress::NextLine(name);
    for (Text* t : {progress->label, progress->bannerTitle, progress->bannerLine})
      for (auto& v : Overflows(backend_, {t})) overPlay.push_back(v);
  }
  for (const auto& [t, text] : saved) t->text = text;
  EXPECT_TRUE(overPlay.empty()) << Describe(overPlay);

  Options menus;
  menus.headless = true;
  Session main(menus, WM_SOURCE_ASSETS);
  Frames(main, 30);
  Only<MainController>(main).SelectHospital();
  Frames(main, 60);
  std::vector<Text*> titles;
  for (auto* b : main.engine().FindAll<HospitalButton>())
    if (b->hospital && b->hospitalTitle) titles.push_back(b->hospitalTitle);
  EXPECT_EQ(titles.size(), main.content().hospitals.size());
  const auto overTitles = Overflows(backend_, titles);
  EXPECT_TRUE(overTitles.empty()) << Describe(overTitles);
}

std::string ShotLabel(const ::testing::TestParamInfo<Shot>& info) {
  return info.param.language + "_" + (info.param.width < info.param.height ? "portrait" : "landscape");
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageScreens, ::testing::ValuesIn(AllShots()), ShotLabel);

}  // namespace
}  // namespace wm
