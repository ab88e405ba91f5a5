// The main menu's buttons sit on its plate, with the way out or without it
// (a browser tab offers none): none hangs off the plate's edge over the
// room's decoration.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/lib/options.h"
#include "app/lib/session.h"
#include "menus/main_controller.h"
#include "menus/quit_dialog.h"
#include "platform/button.h"
#include "platform/scene_object.h"

namespace wm {
namespace {

// Runs the game headless for 60 fixed steps, once with quitting offered and once without, and then
// measures the main menu. WorldBox turns the plate and each button into rectangles in one shared
// space, so containment comes down to four comparisons of edges. Show only words the failure
// message. The quit setting lives outside the session, so the fixture puts it back after each run.
struct Box {
  float left, right, bottom, top;
};

/// An object's rectangle in design units.
Box WorldBox(const SceneObject& o) {
  const auto b = o.LocalBounds();
  // Only two opposite corners are transformed. A negative scale can swap them, so the minimum and
  // maximum below put left before right and bottom before top again.
  const Vec3 lo = o.LocalToWorld({b.left, b.bottom, 0}), hi = o.LocalToWorld({b.right, b.top, 0});
  return {std::min(lo.x, hi.x), std::max(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.y, hi.y)};
}

std::string Show(const Box& b) {
  return std::to_string(static_cast<int>(b.left)) + ".." + std::to_string(static_cast<int>(b.right)) + " x " +
         std::to_string(static_cast<int>(b.bottom)) + ".." + std::to_string(static_cast<int>(b.top));
}

class HomePlate : public ::testing::TestWithParam<bool> {
 protected:
  ~HomePlate() override { SetQuitOffered(true); }
};

TEST_P(HomePlate, EveryButtonShownLiesOnThePlate) {
  // Set before the session exists, so that the menu is built and run under this setting.
  SetQuitOffered(GetParam());
  Options o;
  o.headless = true;
  Session session(o, WM_SOURCE_ASSETS);
  for (int i = 0; i < 60; ++i) session.Frame(kFixedStep);
  auto menus = session.engine().FindAll<MainController>();
  ASSERT_FALSE(menus.empty());
  const SceneObject* panel = menus.front()->object().FindChild("HomePanel");
  ASSERT_NE(panel, nullptr);
  const SceneObject* plate = panel->FindChild("Plate");
  ASSERT_NE(plate, nullptr);
  const Box on = WorldBox(*plate);
  std::vector<Button*> buttons;
  panel->GetAllInChildren(buttons);
  // Guards against a loop that passes because it found nothing: three buttons at least, and one
  // more where quitting is offered.
  ASSERT_GE(buttons.size(), GetParam() ? 4u : 3u);
  bool sawQuit = false;
  for (const Button* b : buttons) {
    // The search also reaches deeper descendants; only direct children of the panel are held to
    // the plate.
    if (b->object().parent() != panel) continue;  // the corner's sound button is not on it
    sawQuit |= b->object().name() == "QuitButton";
    const Box box = WorldBox(b->object());
    EXPECT_TRUE(box.left >= on.left && box.right <= on.right && box.bottom >= on.bottom && box.top <= on.top)
        << b->object().name() << " at " << Show(box) << " is not on the plate at " << Show(on);
  }
  EXPECT_EQ(sawQuit, GetParam()) << "the quit button shows only where quitting is offered";
}

INSTANTIATE_TEST_SUITE_P(QuitOfferedOrNot, HomePlate, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "WithQuit" : "WithoutQuit");
                         });

}  // namespace
}  // namespace wm
