// Where progress goes when the player names no file: the XDG data folder
// only, computed without side effects, and no saving at all (said in the
// game) when no folder can be used, never a guess such as the working folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/lib/app.h"
#include "app/lib/options.h"
#include "app/lib/session.h"
#include "content/content.h"
#include "platform/engine.h"
#include "platform/sdl/asset_paths.h"
#include "tests/support/temp_files.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

/// Sets (or, with nullopt, removes) environment variables for one scope.
class Env {
 public:
  void Set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~Env() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataFolder, FollowsTheXdgRulesAndIgnoresEmptyOrRelativeValues) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string path;  // "" when nothing is usable
  };
  const std::string within = "/WardMatch/wardmatch/progress.db";
  const Case cases[] = {
      {"/data", "/home/p", "/data" + within},
      {"/data/", "/home/p", "/data" + within},
      {std::nullopt, "/home/p", "/home/p/.local/share" + within},
      {"", "/home/p", "/home/p/.local/share" + within},
      {"relative/data", "/home/p", "/home/p/.local/share" + within},
      {".", "/home/p", "/home/p/.local/share" + within},
      {"/data", std::nullopt, "/data" + within},
      {std::nullopt, std::nullopt, ""},
      {"", "", ""},
      {"relative", "relative/home", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
    Env env;
    env.Set("XDG_DATA_HOME", c.xdg);
    env.Set("HOME", c.home);
    const DataLocation where = DefaultPrefsLocation();
    EXPECT_EQ(where.path, c.path);
    EXPECT_EQ(where.problem.empty(), !c.path.empty()) << where.problem;
  }
}

TEST(DataFolder, HelpCreatesNothing) {
  test::TempDir home("wm-data-home");
  Env env;
  env.Set("HOME", home.path());
  env.Set("XDG_DATA_HOME", std::nullopt);
  char name[] = "wardmatch", help[] = "--help";
  char* argv[] = {name, help, nullptr};
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunApp(2, argv), 0);
  const std::string usage = testing::internal::GetCapturedStdout();
  EXPECT_NE(usage.find(home.path() + "/.local/share/WardMatch/wardmatch/progress.db"), std::string::npos) << usage;
  EXPECT_TRUE(fs::is_empty(home.path()));
}

/// A session as the windowed game starts it with no --prefs.
Options DefaultStore(const DataLocation& where) {
  Options o;
  o.headless = true;  // the store is chosen as in a window; only the drawing differs
  o.prefsPath = where.path;
  o.prefsIsDefault = true;
  o.noPrefsReason = where.problem;
  return o;
}

TEST(DataFolder, WithoutAUsableFolderTheGamePlaysOnUnsavedAndSaysSo) {
  test::TempDir dir("wm-data-none");
  fs::path back = fs::current_path();
  fs::current_path(dir.path());
  // A folder that cannot take the store: its place is taken by a file.
  test::WriteBytes(dir.File("taken"), "x");
  const DataLocation cases[] = {
      {"", "HOME is not set"},
      {dir.File("taken") + "/WardMatch/wardmatch/progress.db", ""},
  };
  for (const DataLocation& where : cases) {
    SCOPED_TRACE(where.path + where.problem);
    Session s(DefaultStore(where), WM_SOURCE_ASSETS);
    s.Frame(kFixedStep);
    ASSERT_EQ(s.engine().notices().history().size(), 1u);
    EXPECT_NE(s.engine().notices().history()[0].find("not saved"), std::string::npos);
    // Stars still count for this run.
    const Hospital* h = s.content().hospitalList[0];
    h->SetPatientStars(h->patients[0], 2);
    EXPECT_EQ(h->GetPatientStars(h->patients[0]), 2);
  }
  // Nothing was written anywhere: not in the working folder, not in the file's place.
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(dir.path())) entries.push_back(e.path().filename().string());
  EXPECT_EQ(entries, std::vector<std::string>{"taken"});
  EXPECT_EQ(test::ReadBytes(dir.File("taken")), "x");
  fs::current_path(back);
}

TEST(DataFolder, AFileThePlayerNamedMustWork) {
  test::TempDir dir("wm-data-named");
  test::WriteBytes(dir.File("taken"), "x");
  Options o;
  o.headless = true;
  o.prefsPath = dir.File("taken") + "/p.db";
  EXPECT_THROW(Session(o, WM_SOURCE_ASSETS), std::runtime_error);
}

}  // namespace
}  // namespace wm
