// The gamepad: its mapping onto the keyboard's actions, controllers plugged
// in and pulled out through SDL (a virtual controller under the dummy
// drivers), and whole screens driven by it — menus by focus, the objective
// dialog, the board cursor, the options dialog.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "app/lib/menu_focus.h"
#include "app/lib/play_input.h"
#include "app/lib/session.h"
#include "menus/main_controller.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/sdl/sdl_gamepad.h"
#include "rules/play_controller.h"

namespace wm {
namespace {

using A = KeyAction;

struct Recorded {
  std::vector<KeyAction> actions;
  int backs = 0;
};

void Wire(GamepadMapper& m, Recorded& r, bool withBack = true) {
  m.onAction = [&r](KeyAction a) { r.actions.push_back(a); };
  if (withBack) m.onBack = [&r] { ++r.backs; };
}

struct MapperCase {
  const char* name;
  std::function<void(GamepadMapper&)> input;
  std::vector<KeyAction> expected;
};

TEST(GamepadMapper, TurnsPadInputIntoKeyboardActions) {
  const std::vector<MapperCase> cases = {
      {"buttons act on press only",
       [](GamepadMapper& m) {
         for (PadButton b : {PadButton::A, PadButton::Start}) {
           m.Button(b, true);
           m.Button(b, false);
         }
       },
       {A::Select, A::Options}},
      {"d-pad steps once per press",
       [](GamepadMapper& m) {
         for (PadButton b : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right, PadButton::Right}) {
           m.Button(b, true);
           m.Button(b, false);
         }
       },
       {A::Up, A::Down, A::Left, A::Right, A::Right}},
      {"stick steps once per push, flicker near the threshold is ignored",
       [](GamepadMapper& m) {
         for (float x : {0.2f, 0.6f, 0.4f, 0.6f, 0.4f, 0.1f, -0.9f, 0.0f}) m.Stick(0, x);
         for (float y : {0.8f, 0.0f, -0.8f}) m.Stick(1, y);
       },
       {A::Right, A::Left, A::Down, A::Up}},
      {"stick thrown across the centre steps the other way",
       [](GamepadMapper& m) {
         m.Stick(0, 1.0f);
         m.Stick(0, -1.0f);
       },
       {A::Right, A::Left}},
      {"a held direction repeats after the delay, then at the interval",
       [](GamepadMapper& m) {
         m.Button(PadButton::Down, true);
         for (int i = 0; i < 60; ++i) m.Update(0.01f);  // 0.6 s: repeats at 0.4 and 0.52
         m.Button(PadButton::Down, false);
         for (int i = 0; i < 60; ++i) m.Update(0.01f);
       },
       {A::Down, A::Down, A::Down}},
      {"a long stall repeats once, not by the stall's length",
       [](GamepadMapper& m) {
         m.Stick(1, -1.0f);
         m.Update(3.0f);
       },
       {A::Up, A::Up}},
      {"the latest direction is the one that repeats; lifting an older one keeps it",
       [](GamepadMapper& m) {
         m.Button(PadButton::Left, true);
         m.Button(PadButton::Up, true);
         m.Button(PadButton::Left, false);
         m.Update(0.5f);
       },
       {A::Left, A::Up, A::Up}},
      {"reset (a pulled controller) stops the repeat and centres the stick",
       [](GamepadMapper& m) {
         m.Stick(0, 1.0f);
         m.Reset();
         m.Update(1.0f);
         m.Stick(0, 1.0f);
       },
       {A::Right, A::Right}},
  };
  for (const auto& c : cases) {
    GamepadMapper m;
    Recorded r;
    Wire(m, r);
    c.input(m);
    EXPECT_EQ(r.actions, c.expected) << c.name;
    EXPECT_EQ(r.backs, 0) << c.name;
  }
}

TEST(GamepadMapper, BGoesBackAsEscapeDoes) {
  GamepadMapper m;
  Recorded r;
  Wire(m, r);
  m.Button(PadButton::B, true);
  m.Button(PadButton::B, false);
  EXPECT_EQ(r.backs, 1);
  EXPECT_TRUE(r.actions.empty());

  GamepadMapper bare;  // no back handler: B arrives as an action
  Recorded r2;
  Wire(bare, r2, /*withBack=*/false);
  bare.Button(PadButton::B, true);
  EXPECT_EQ(r2.actions, std::vector<KeyAction>{A::Back});
}

// --- through SDL ---------------------------------------------------------------

class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    pad_ = std::make_unique<SdlGamepad>();
    if (!pad_->available()) GTEST_SKIP() << "no game controller subsystem: " << SDL_GetError();
    Wire(pad_->mapper, r_);
  }
  void TearDown() override {
    pad_.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  std::unique_ptr<SdlGamepad> pad_;
  Recorded r_;
};

TEST_F(SdlGamepadTest, QueuedControllerEventsReachTheMapperEvenWhenSomeoneElseDrainsTheQueue) {
  auto push = [](Uint32 type, Uint8 button) {
    SDL_Event ev{};
    ev.type = type;
    ev.cbutton.button = button;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  };
  push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  push(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
  push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X);  // unused by the game
  push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = 30000;
  SDL_PushEvent(&axis);
  // The backend's loop empties the queue before the pad's turn comes.
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
  }
  pad_->Poll(0.0f);
  EXPECT_EQ(r_.actions, (std::vector<KeyAction>{A::Right, A::Select, A::Down}));
  EXPECT_EQ(r_.backs, 1);
}

TEST_F(SdlGamepadTest, ControllerPluggedInDuringPlayIsOpenedAndPullingItStopsItsInput) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  pad_->Poll(0.0f);
  ASSERT_EQ(pad_->connected(), 1);

  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(j, nullptr);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  pad_->Poll(0.0f);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -32767);  // held left
  pad_->Poll(0.0f);
  EXPECT_EQ(r_.actions, (std::vector<KeyAction>{A::Select, A::Left}));

  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  pad_->Poll(0.0f);
  EXPECT_EQ(pad_->connected(), 0);
  pad_->Poll(1.0f);  // the stick was still pushed when it went: no repeat
  EXPECT_EQ(r_.actions.size(), 2u);
}

// --- whole screens ---------------------------------------------------------------

/// A session whose pad is wired as the windowed loop wires it.
struct PadSession {
  explicit PadSession(Options o) : session(o, WM_SOURCE_ASSETS), input(session) {
    pad.onAction = [this](KeyAction a) { input.Action(a); };
    pad.onBack = [this] { input.Back(); };
  }
  void Press(PadButton b, int settleFrames = 90) {
    pad.Button(b, true);
    pad.Button(b, false);
    Run(settleFrames);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) session.Frame(kFixedStep);
  }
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
  std::string Focused() {
    const Button* b = input.menus().focused(session.engine());
    return b ? b->object().name() : "";
  }
  Session session;
  PlayInput input;
  GamepadMapper pad;
};

Options Headless() {
  Options o;
  o.headless = true;
  return o;
}

TEST(GamepadScreens, MenusAreWalkedByFocusAndAClicksTheFocusedButton) {
  PadSession p(Headless());
  p.Run(120);
  ASSERT_EQ(p.MenuState(), "Home");
  EXPECT_EQ(p.Focused(), "PlayButton") << "the main menu opens with Play focused";
  const std::vector<Button*> buttons = MenuFocus::PressableButtons(p.session.engine());
  ASSERT_GE(buttons.size(), 2u);

  // Up to the top, then Down walks every button once, top to bottom, and stops at the last.
  for (size_t i = 0; i < buttons.size(); ++i) p.Press(PadButton::Up, 1);
  EXPECT_EQ(p.Focused(), buttons.front()->object().name());
  std::vector<std::string> seen = {p.Focused()};
  for (size_t i = 0; i < buttons.size(); ++i) {
    p.Press(PadButton::Down, 1);
    if (p.Focused() != seen.back()) seen.push_back(p.Focused());
  }
  EXPECT_EQ(seen.size(), buttons.size());
  ASSERT_TRUE(p.input.Highlight().has_value());

  for (size_t i = 0; i < buttons.size() && p.Focused() != "PlayButton"; ++i) p.Press(PadButton::Up, 1);
  ASSERT_EQ(p.Focused(), "PlayButton");
  p.Press(PadButton::A);
  EXPECT_EQ(p.MenuState(), "HospitalList");
  EXPECT_EQ(p.Focused(), "HospitalButton(Clone)") << "a new screen starts on its first card, not a stale focus";

  p.Press(PadButton::B);
  EXPECT_EQ(p.MenuState(), "Home");
}

TEST(GamepadScreens, PlaysALevelFromTheObjectiveDialogThroughTheBoardCursorAndTheOptions) {
  Options o = Headless();
  o.hospital = 0;
  o.patient = 0;
  PadSession p(o);
  p.Run(120);
  ASSERT_FALSE(p.input.BoardHasKeys()) << "the objective dialog is up: " << p.PlayState();

  // The dialog's Play button has the focus; A presses it.
  ASSERT_EQ(p.Focused(), "PlayButton");
  p.Press(PadButton::A, 120);
  // On a fresh store the guide's first card comes up over the board; A closes it.
  ASSERT_FALSE(p.input.BoardHasKeys()) << "no guide card";
  p.Press(PadButton::A, 30);
  ASSERT_TRUE(p.input.BoardHasKeys()) << p.PlayState();

  // The stick drives the board cursor: first push shows it, then it moves.
  p.pad.Stick(0, 1.0f);
  p.pad.Stick(0, 0.0f);
  const int col = p.input.board().col();
  p.pad.Stick(0, 1.0f);
  p.pad.Stick(0, 0.0f);
  EXPECT_EQ(p.input.board().col(), col + 1);
  p.Press(PadButton::Up, 1);
  const int row = p.input.board().row();

  // A picks, B drops the pick without leaving the level.
  p.Press(PadButton::A, 1);
  EXPECT_TRUE(p.input.board().picked());
  p.Press(PadButton::B, 30);
  EXPECT_FALSE(p.input.board().picked());
  EXPECT_EQ(p.PlayState(), "Playing");

  // A then a direction is a swap through the pointer: one move is made or refused.
  Channels& ch = p.session.channels();
  const int swapsBefore = ch.moveMade.raiseCount() + ch.badMoveMade.raiseCount();
  EXPECT_EQ(swapsBefore, 0) << "dropping a pick is no move";
  p.Press(PadButton::A, 1);
  p.Press(PadButton::Down, 120);
  EXPECT_FALSE(p.input.board().picked());
  EXPECT_EQ(p.input.board().row(), row + 1);
  EXPECT_EQ(ch.moveMade.raiseCount() + ch.badMoveMade.raiseCount(), 1);

  // Start opens the options over the board, which then gives up the keys; Start closes them.
  p.Press(PadButton::Start);
  EXPECT_EQ(p.PlayState(), "Options");
  EXPECT_FALSE(p.input.BoardHasKeys());
  p.Press(PadButton::Start);
  EXPECT_EQ(p.PlayState(), "Playing");
}

}  // namespace
}  // namespace wm
