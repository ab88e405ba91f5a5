// Keyboard and gamepad focus as a player meets it: every screen and dialog
// opens with its main button focused (Play on the main menu, not the sound
// toggle in the corner), the ring follows the button's outline, the mouse
// hides it and the next key brings it back where it was. Also the way out:
// Escape on the main menu asks "Quit?", and only where quitting is offered.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/lib/menu_focus.h"
#include "app/lib/play_input.h"
#include "app/lib/session.h"
#include "menus/main_controller.h"
#include "menus/quit_dialog.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/pointer_input.h"
#include "rules/play_controller.h"

namespace wm {
namespace {

// Drives a whole headless game session by key actions and reads back what a player would see: the
// focused button, the ring, the menu's state, and whether the quit dialog is open. Each test
// builds its own session from start options, runs it in fixed steps until the opening screen has
// settled, then presses keys and lets further frames pass before it checks. The parameterised
// suite walks through the screens, and the single tests cover moves, the mouse and quitting. The
// quit offer and handler outlive a session, so tests that touch them restore them on the way out.
struct Keys {
  explicit Keys(Options o) : session(o, WM_SOURCE_ASSETS), input(session) {}
  void Run(int frames = 90) {
    for (int i = 0; i < frames; ++i) {
      session.Frame(kFixedStep);
      input.Highlight();  // the window loop asks for the frame every frame
    }
  }
  // The action is handed over before any frame runs, and the frames after it let the screen react.
  // Tests pass 1 frame for a plain focus move and keep the default 90 where a screen or dialog has
  // to change.
  void Press(KeyAction a, int frames = 90) {
    input.Action(a);
    Run(frames);
  }
  void Escape(int frames = 90) {
    input.Back();
    Run(frames);
  }
  // An empty string means nothing is focused, so a comparison with a button's name fails with a
  // readable message instead of dereferencing null.
  std::string Focused() {
    const Button* b = input.menus().focused(session.engine());
    return b ? b->object().name() : "";
  }
  // Gives an empty string when the controller or its animator is missing, which matches none of
  // the state names the tests expect.
  std::string MenuState() {
    const MainController* mc = session.engine().Find<MainController>();
    const Animator* a = mc ? mc->object().Get<Animator>() : nullptr;
    return a ? a->CurrentStateName() : "";
  }
  std::string PlayState() {
    const PlayController* pc = session.engine().Find<PlayController>();
    const Animator* a = pc ? pc->object().Get<Animator>() : nullptr;
    return a ? a->CurrentStateName() : "";
  }
  // False covers both a dialog that is closed and one that isn't in the scene at all.
  bool QuitAsked() {
    const QuitDialog* q = session.engine().Find<QuitDialog>();
    return q && q->isOpen();
  }
  // Must stay declared before the input, which is constructed from it: members are initialised in
  // the order of declaration, and destroyed in reverse.
  Session session;
  PlayInput input;
};

Options Menus() {
  Options o;
  o.headless = true;
  return o;
}

// Hospital and patient are indices from 0, so this starts at the treatment plan of the first
// patient in the first hospital.
Options Level() {
  Options o = Menus();
  o.hospital = 0;
  o.patient = 0;
  return o;
}

/// Resets the process-wide quit offer and handler a test changed.
struct QuitScope {
  // Runs even when an ASSERT leaves the test early. Without it, a later test could call a handler
  // that still refers to a counter from a finished test.
  ~QuitScope() {
    SetQuitOffered(true);
    SetQuitHandler({});
  }
};

// The options are a function, so each case builds its own, and the steps to reach the screen run
// only after the session has settled.
struct ScreenCase {
  const char* screen;
  Options (*options)();
  std::function<void(Keys&)> reach;
  const char* firstFocus;
};

class FirstFocusTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(FirstFocusTest, ScreenOpensWithItsMainButtonFocused) {
  const ScreenCase& c = GetParam();
  Keys k(c.options());
  k.Run(120);
  c.reach(k);
  EXPECT_EQ(k.Focused(), c.firstFocus) << c.screen;
  const auto ring = k.input.Highlight();
  // Has to be an ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(ring.has_value()) << c.screen << ": the focus is not shown";
  EXPECT_TRUE(ring->ring);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FirstFocusTest,
    ::testing::Values(ScreenCase{"main menu", Menus, [](Keys&) {}, "PlayButton"},
                      ScreenCase{"hospital list", Menus, [](Keys& k) { k.Press(KeyAction::Select); },
                                 "HospitalButton(Clone)"},
                      ScreenCase{"patient list", Menus,
                                 [](Keys& k) {
                                   // The first Select presses the focused Play button and opens
                                   // the hospital list; the second presses the hospital focused
                                   // there.
                                   k.Press(KeyAction::Select);
                                   k.Press(KeyAction::Select);
                                 },
                                 "PatientButton(Clone)"},
                      ScreenCase{"quit dialog", Menus, [](Keys& k) { k.Escape(); }, "NoButton"},
                      ScreenCase{"treatment plan", Level, [](Keys&) {}, "PlayButton"},
                      ScreenCase{"paused level", Level,
                                 [](Keys& k) {
                                   k.Press(KeyAction::Select, 120);
                                   k.Press(KeyAction::Select, 30);  // closes the first-time guide's card
                                   k.Press(KeyAction::Options);
                                 },
                                 "ResumeButton"}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "quit dialog"
      // becomes "quitdialog".
      std::string name;
      for (const char* p = info.param.screen; *p; ++p)
        if (*p != ' ') name += *p;
      return name;
    });

TEST(MenuFocus, FirstDownFromPlayGoesToTheButtonBelowNotTheCorner) {
  Keys k(Menus());
  k.Run(120);
  k.Press(KeyAction::Down, 1);
  EXPECT_EQ(k.Focused(), "HelpButton");
  k.Press(KeyAction::Up, 1);
  EXPECT_EQ(k.Focused(), "PlayButton");
}

TEST(MenuFocus, RingFollowsTheButtonsOutline) {
  Keys k(Menus());
  k.Run(120);
  auto ring = k.input.Highlight();
  ASSERT_TRUE(ring.has_value());
  EXPECT_FLOAT_EQ(ring->radius, ring->size.y / 2) << "a pill's ring is a pill";
  // Up from Play reaches the round sound toggle at the top.
  for (int i = 0; i < 3 && k.Focused() != "AudioButton"; ++i) k.Press(KeyAction::Up, 1);
  // The loop above gives up after three presses, so a toggle that can't be reached fails here
  // instead of looping forever.
  ASSERT_EQ(k.Focused(), "AudioButton");
  ring = k.input.Highlight();
  ASSERT_TRUE(ring.has_value());
  EXPECT_FLOAT_EQ(ring->radius, ring->size.x / 2) << "a round button's ring is a circle";
  EXPECT_FLOAT_EQ(ring->size.x, ring->size.y);
}

TEST(MenuFocus, MouseHidesTheRingAndTheNextKeyShowsItWhereItWas) {
  Keys k(Menus());
  k.Run(120);
  k.Press(KeyAction::Down, 1);
  ASSERT_EQ(k.Focused(), "HelpButton");
  k.session.engine().pointer().Move({200, -500});
  k.Run(2);
  EXPECT_FALSE(k.input.Highlight().has_value());
  k.Press(KeyAction::Down, 1);  // only shows it again
  EXPECT_EQ(k.Focused(), "HelpButton");
  EXPECT_TRUE(k.input.Highlight().has_value());
}

TEST(QuitDialog, EscapeOnTheMainMenuAsksAndEscapeAgainOrNoKeepsTheGame) {
  QuitScope restore;
  int quits = 0;
  // Counts the calls instead of ending the program, so the test can go on and check that No never
  // quits.
  SetQuitHandler([&] { ++quits; });
  Keys k(Menus());
  k.Run(120);
  ASSERT_EQ(k.MenuState(), "Home");
  k.Escape();
  EXPECT_TRUE(k.QuitAsked());
  k.Escape();
  EXPECT_FALSE(k.QuitAsked()) << "Escape while asking answers no";
  k.Escape();
  ASSERT_TRUE(k.QuitAsked());
  k.Press(KeyAction::Select);  // on No, focused first
  EXPECT_FALSE(k.QuitAsked());
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(k.MenuState(), "Home");
}

TEST(QuitDialog, YesEndsTheRunThroughTheAppsExit) {
  QuitScope restore;
  int quits = 0;
  SetQuitHandler([&] { ++quits; });
  Keys k(Menus());
  k.Run(120);
  k.Escape();
  ASSERT_EQ(k.Focused(), "NoButton");
  // The dialog opens on No, so reaching Yes takes a deliberate move to the left.
  k.Press(KeyAction::Left, 1);
  ASSERT_EQ(k.Focused(), "YesButton");
  k.Press(KeyAction::Select, 5);
  EXPECT_EQ(quits, 1);
}

TEST(QuitDialog, QuitButtonOnTheMainMenuAsksToo) {
  QuitScope restore;
  Keys k(Menus());
  k.Run(120);
  for (int i = 0; i < 3 && k.Focused() != "QuitButton"; ++i) k.Press(KeyAction::Down, 1);
  ASSERT_EQ(k.Focused(), "QuitButton");
  k.Press(KeyAction::Select);
  EXPECT_TRUE(k.QuitAsked());
}

TEST(QuitDialog, EscapeOnOtherScreensStillStepsBack) {
  QuitScope restore;
  Keys k(Menus());
  k.Run(120);
  k.Press(KeyAction::Select);
  ASSERT_EQ(k.MenuState(), "HospitalList");
  k.Escape();
  EXPECT_EQ(k.MenuState(), "Home");
  EXPECT_FALSE(k.QuitAsked());
}

TEST(QuitDialog, WhereQuittingIsNotOfferedThereIsNoButtonAndEscapeAsksNothing) {
  QuitScope restore;
  // Withdrawn before the session is built, so the main menu already opens without the offer.
  SetQuitOffered(false);
  Keys k(Menus());
  k.Run(120);
  for (Button* b : MenuFocus::PressableButtons(k.session.engine())) EXPECT_NE(b->object().name(), "QuitButton");
  k.Escape();
  EXPECT_FALSE(k.QuitAsked());
  EXPECT_EQ(k.MenuState(), "Home");
}

}  // namespace
}  // namespace wm
