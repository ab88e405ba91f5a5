// "How to play" in the real windowed game: a mouse click through SDL's event
// queue reaches the system's opener (SDL_OpenURL, which starts xdg-open from
// PATH). A stub xdg-open stands in for the browser, so no browser opens; with
// none on PATH the player is told on screen.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/lib/options.h"
#include "app/lib/session.h"
#include "app/lib/windowed.h"
#include "menus/go_url.h"
#include "platform/scene_object.h"
#include "tests/support/temp_files.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

constexpr int kWindowW = 360, kWindowH = 640;  // half the design size: 0.5 pixels a unit

/// Sets an environment variable for the test's length.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

/// Clicks the left mouse button at a window pixel through SDL's queue, from a
/// thread of its own while the window loop runs, every 150 ms until `enough`
/// says so or ten clicks went; then closes the window.
class Clicker {
 public:
  Clicker(int x, int y, std::function<bool()> enough)
      : thread_([this, x, y, enough = std::move(enough)] {
          for (int i = 0; i < 10 && !enough(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            Push(SDL_MOUSEMOTION, x, y);
            Push(SDL_MOUSEBUTTONDOWN, x, y);
            Push(SDL_MOUSEBUTTONUP, x, y);
            ++clicks;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last click is handled
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
        }) {}
  ~Clicker() { thread_.join(); }
  std::atomic<int> clicks{0};

 private:
  static void Push(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  std::thread thread_;
};

class WindowedLink : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.File("bin"));
    options_.width = kWindowW;
    options_.height = kWindowH;
    options_.prefsPath = dir_.File("progress.db");
    options_.frames = 60 * 60;  // a bound, so a click that goes nowhere ends the test instead of hanging it
  }

  /// Runs the windowed game, clicking "How to play" until `enough`.
  void RunClickingHelp(std::function<bool()> enough) {
    session_.emplace(options_, WM_SOURCE_ASSETS);
    // Let the menu settle, then find where the button is on screen.
    for (int i = 0; i < 120; ++i) session_->Frame(kFixedStep);
    const auto links = session_->engine().FindAll<GoURL>();
    ASSERT_EQ(links.size(), 1u);
    url_ = links.front()->url;
    const SceneObject& button = links.front()->object();
    const auto b = button.LocalBounds();
    const Vec3 c = button.LocalToWorld({(b.left + b.right) / 2, (b.bottom + b.top) / 2, 0});
    const int px = kWindowW / 2 + static_cast<int>(c.x * 0.5f), py = kWindowH / 2 - static_cast<int>(c.y * 0.5f);
    int rc;
    {
      Clicker clicker(px, py, std::move(enough));
      rc = RunWindowed(*session_, options_, WM_SOURCE_ASSETS);
    }
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(HasUrlOpener()) << "the window's opener outlives the window";
  }

  test::TempDir dir_{"wm-link"};
  ScopedEnv cache_{"XDG_CACHE_HOME", dir_.File("cache")};  // the window keeps rasters there
  Options options_;
  std::optional<Session> session_;
  std::string url_;
};

TEST_F(WindowedLink, HowToPlayHandsItsAddressToTheSystemsOpener) {
  const std::string log = dir_.File("opened.txt");
  test::WriteBytes(dir_.File("bin/xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n");
  fs::permissions(dir_.File("bin/xdg-open"), fs::perms::owner_all);
  ScopedEnv path("PATH", dir_.File("bin") + ":/usr/bin:/bin");
  RunClickingHelp([&] { return fs::exists(log); });
  ASSERT_TRUE(fs::exists(log)) << "no click on \"How to play\" reached xdg-open";
  const std::string opened = test::ReadBytes(log);
  EXPECT_EQ(opened.substr(0, opened.find('\n') + 1), url_ + "\n");
  EXPECT_TRUE(session_->engine().notices().empty()) << session_->engine().notices().current();
}

TEST_F(WindowedLink, WhereNoBrowserCanBeStartedThePlayerIsToldOnScreen) {
  ScopedEnv path("PATH", dir_.File("bin"));  // no xdg-open anywhere
  RunClickingHelp([] { return false; });
  const auto& said = session_->engine().notices().history();
  ASSERT_EQ(said.size(), 1u) << "told once however often the button is pressed";
  EXPECT_EQ(said.front(), "No web browser could be opened for " + url_);
}

}  // namespace
}  // namespace wm
