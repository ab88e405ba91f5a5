// The window's place kept between runs: which kept places can be used on
// the displays connected now, reading them back from the store (missing or
// damaged entries give none), and writing only once a change has held
// still, and at exit, into a real progress store file.
#include <gtest/gtest.h>

#include <memory>

#include "app/lib/window_memory.h"
#include "platform/preferences.h"
#include "platform/progress_store.h"
#include "platform/sdl/window_place.h"
#include "tests/support/temp_files.h"

namespace wm {
namespace {

TEST(WindowPlace, KeptPlaceIsUsedOnlyOnAConnectedDisplayThatHoldsIt) {
  // A 1920 x 1080 display with a 40-point panel at the top, and a
  // 1280 x 1024 one to its right.
  const std::vector<DisplayArea> two = {{{0, 0, 1920, 1080}, {0, 40, 1920, 1040}},
                                        {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}}};
  const std::vector<DisplayArea> first = {two[0]};
  const struct {
    const char* what;
    IRect rect;
    const std::vector<DisplayArea>& displays;
    bool used;
  } cases[] = {
      {"on the first display", {690, 80, 540, 960}, two, true},
      {"on the second display", {2200, 30, 540, 960}, two, true},
      {"on the second display, since unplugged", {2200, 30, 540, 960}, first, false},
      {"title bar under the panel", {690, 10, 540, 960}, two, false},
      {"mostly off the left edge, its middle still on", {-200, 100, 540, 960}, two, true},
      {"its middle off the left edge", {-400, 100, 540, 960}, two, false},
      {"taller than the display's free area", {690, 40, 540, 1200}, two, false},
      {"just the free area's size", {0, 40, 1920, 1040}, two, true},
      {"smaller than the smallest window", {690, 80, 100, 200}, two, false},
      {"no displays at all", {690, 80, 540, 960}, {}, false},
  };
  for (const auto& c : cases) {
    const WindowPlace kept{c.rect, true};
    const std::optional<WindowPlace> got = UsablePlace(kept, c.displays);
    EXPECT_EQ(got.has_value(), c.used) << c.what;
    if (got) {
      EXPECT_EQ(*got, kept) << c.what;
    }
  }
}

TEST(WindowMemory, StoredPlaceNeedsEveryEntryAndAWindowSize) {
  MemoryPreferences prefs;
  WindowMemory memory(prefs);
  EXPECT_FALSE(memory.Stored().has_value()) << "a first run keeps nothing";
  memory.Save({{100, 120, 540, 960}, true});
  ASSERT_TRUE(memory.Stored().has_value());
  EXPECT_EQ(*memory.Stored(), (WindowPlace{{100, 120, 540, 960}, true}));
  prefs.SetInt(kWindowHKey, -5);  // damaged
  EXPECT_FALSE(memory.Stored().has_value());
  MemoryPreferences partial;
  partial.SetInt(kWindowXKey, 1);
  partial.SetInt(kWindowYKey, 1);
  partial.SetInt(kWindowWKey, 540);
  EXPECT_FALSE(WindowMemory(partial).Stored().has_value());
}

TEST(WindowMemory, WritesAChangeOnlyOnceItHeldStillAndEverythingLeftAtExit) {
  test::TempDir dir("wm-window-memory");
  const std::string path = dir.File("progress.db");
  const WindowPlace a{{100, 100, 540, 960}, false}, b{{300, 140, 600, 900}, false};
  {
    std::unique_ptr<ProgressStore> store = OpenProgressStore(path, {});
    WindowMemory memory(*store);
    memory.Note(a, 0.0);
    memory.Note(a, 0.5);
    EXPECT_FALSE(store->HasKey(kWindowXKey)) << "written while the window may still be dragged";
    memory.Note(a, 1.0);
    EXPECT_EQ(memory.Stored(), a);
    // A drag: every frame a new place, none held; nothing is written until it stops.
    for (int i = 0; i < 30; ++i) memory.Note({{100 + i, 100, 540, 960}, false}, 1.0 + i * 0.1);
    EXPECT_EQ(memory.Stored(), a);
    memory.Note(b, 5.0);
    memory.Save(b);  // exit, before it held still
    EXPECT_EQ(memory.Stored(), b);
  }
  // In the file for the next run.
  std::unique_ptr<ProgressStore> again = OpenProgressStore(path, {});
  EXPECT_EQ(WindowMemory(*again).Stored(), b);
}

}  // namespace
}  // namespace wm
