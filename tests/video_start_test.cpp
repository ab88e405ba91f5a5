// SDL's video started ahead of the window while the content loads: the work
// runs on another thread and its failure reaches the caller, the window takes
// the started video over, and everything is let go at the end.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/video_start.h"
#include "tests/support/disk_audio.h"
#include "tests/support/temp_files.h"

namespace wm {
namespace {

// The worker id is read without a lock straight after construction, so this relies on the
// constructor waiting for the work to finish.
TEST(EarlyVideo, RunsTheWorkOnAnotherThreadAndStopsTheVideoWhenItGoes) {
  test::EnvScope driver("SDL_VIDEODRIVER", "dummy");
  // Empty until the work runs, which tells work that never ran from work run on this thread.
  std::optional<std::thread::id> worker;
  {
    EarlyVideo video("org.example.Test", [&worker] { worker = std::this_thread::get_id(); });
    ASSERT_TRUE(worker.has_value()) << "the work did not run";
    EXPECT_NE(*worker, std::this_thread::get_id());
    EXPECT_TRUE(video.started());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// An exception out of the constructor leaves no object whose destructor could run, so the
// constructor itself has to stop the video before the failure reaches the caller.
TEST(EarlyVideo, WhatTheWorkThrowsReachesTheCallerWithTheVideoStopped) {
  test::EnvScope driver("SDL_VIDEODRIVER", "dummy");
  try {
    EarlyVideo video("org.example.Test", [] { throw std::runtime_error("damaged content"); });
    FAIL() << "the work's failure was lost";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "damaged content");
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST(EarlyVideo, TheWindowTakesTheVideoOverAndItStaysUpUntilTheEarlyStartGoes) {
  test::EnvScope driver("SDL_VIDEODRIVER", "dummy");
  test::TempDir dir("wm-early-video");
  {
    EarlyVideo video("org.example.Test", {});
    ASSERT_TRUE(video.started());
    // Declared after video and so destroyed first: the second window, which is not closed by hand,
    // goes before the early start does.
    SdlBackend backend;
    BackendOptions o;
    o.width = 90;
    o.height = 160;
    o.assetsDir = dir.path();
    ASSERT_TRUE(backend.Open(o));
    backend.Close();
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window's close stopped the video started before it";
    // and a second window opens on it
    ASSERT_TRUE(backend.Open(o));
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST(EarlyVideo, SetsTheWindowClassBeforeTheVideoStartsUnlessTheUserSetOne) {
  test::EnvScope driver("SDL_VIDEODRIVER", "dummy");
  struct Case {
    std::optional<std::string> userSet;
    std::string expected;
  };
  for (const Case& c : {Case{std::nullopt, "org.example.Test"}, Case{"players.own.Class", "players.own.Class"}}) {
    SCOPED_TRACE(c.userSet.value_or("(not set)"));
    // Declared outside the branches so that they outlive the video and the checks, and put the old
    // values back at the end of each case.
    std::optional<test::EnvScope> x11, wayland;
    if (c.userSet) {
      x11.emplace("SDL_VIDEO_X11_WMCLASS", *c.userSet);
      wayland.emplace("SDL_VIDEO_WAYLAND_WMCLASS", *c.userSet);
    } else {
      // Unset for this case, and unset again after it.
      x11.emplace("SDL_VIDEO_X11_WMCLASS", "");
      wayland.emplace("SDL_VIDEO_WAYLAND_WMCLASS", "");
      // The scopes above must come first, because they record the earlier state. Without them, the
      // class that EarlyVideo sets in this case would stay in the environment and reach whatever
      // runs next.
      unsetenv("SDL_VIDEO_X11_WMCLASS");
      unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
    }
    EarlyVideo video("org.example.Test", {});
    const char* x = std::getenv("SDL_VIDEO_X11_WMCLASS");
    const char* w = std::getenv("SDL_VIDEO_WAYLAND_WMCLASS");
    // A missing variable becomes "(unset)", since building a std::string from null is not allowed.
    EXPECT_EQ(x ? std::string(x) : "(unset)", c.expected);
    EXPECT_EQ(w ? std::string(w) : "(unset)", c.expected);
  }
}

}  // namespace
}  // namespace wm
