// The out-of-moves offer shows what the patient still needs: the pills each
// counter still wants, in the counters' order, and the sicknesses to come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lib/options.h"
#include "app/lib/session.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "rules/left_to_cure.h"
#include "rules/play_controller.h"
#include "rules/target_controller.h"
#include "state/game_state.h"

namespace wm {
namespace {

TEST(LeftToCure, ShowsWhatEachCounterStillWantsAndTheSicknessesToCome) {
  Options o;
  o.headless = true;
  o.hospital = 0;
  o.patient = 39;  // four sicknesses
  Session s(o, WM_SOURCE_ASSETS);
  for (int i = 0; i < 60; ++i) s.Frame(kFixedStep);
  Engine& e = s.engine();
  auto counters = e.FindAll<TargetController>();
  ASSERT_EQ(counters.size(), 3u);
  e.Find<PlayController>()->Play();
  for (int i = 0; i < 60; ++i) s.Frame(kFixedStep);
  const TargetController* left = nullptr;
  for (TargetController* t : counters)
    if (t->idx == 0) left = t;
  ASSERT_NE(left, nullptr);
  const_cast<TargetController*>(left)->currentCount = 4;
  for (TargetController* t : counters)
    if (t->idx == 1) t->currentCount = 0;  // done: it leaves the row
  e.Find<GameState>()->currentSickness = 1;
  e.Find<GameState>()->moves = 0;
  e.Find<PlayController>()->Loss();
  for (int i = 0; i < 90; ++i) s.Frame(kFixedStep);

  LeftToCure* offer = e.Find<LeftToCure>();
  ASSERT_NE(offer, nullptr);
  ASSERT_EQ(offer->slots.size(), 4u);
  std::vector<std::string> shown;
  for (const auto& slot : offer->slots)
    if (slot.root->activeSelf()) shown.push_back(slot.count->text);
  EXPECT_EQ(shown, (std::vector<std::string>{"x4", "x12"}));
  EXPECT_EQ(offer->slots[0].pill->sprite, left->targetImage->sprite) << "the leftmost counter first";
  EXPECT_FLOAT_EQ(offer->slots[0].root->localPosition.x, -offer->pitch / 2) << "the row is centred";
  EXPECT_FLOAT_EQ(offer->slots[1].root->localPosition.x, offer->pitch / 2);
  EXPECT_TRUE(offer->more->object().activeSelf());
  EXPECT_EQ(offer->more->text, "then 2 more sicknesses");

  e.Find<GameState>()->currentSickness = 3;  // the last one: nothing comes after it
  offer->Refresh();
  EXPECT_FALSE(offer->more->object().activeSelf());
}

}  // namespace
}  // namespace wm
