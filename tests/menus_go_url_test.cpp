// The external link: only web addresses reach the system's opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/go_url.h"
#include "platform/engine.h"

namespace wm {
namespace {

class Link : public ::testing::Test {
 protected:
  void SetUp() override {
    // The opener captures the fixture and records what it is given, so a test can tell a refused
    // address (nothing recorded) from one the browser failed to open (recorded, but answered with
    // false).
    SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return browserOpens;
    });
  }
  // The opener is installed outside the fixture and holds its address, so it must be removed
  // before the fixture is destroyed.
  void TearDown() override { SetUrlOpener({}); }
  std::vector<std::string> opened;
  bool browserOpens = true;  // what the opener answers
};

TEST_F(Link, OnlyHttpAndHttpsAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/help", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/Help", true},
      {"", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"market://details?id=game", false},
      {"httpx://example.org", false},
      {" https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\"--flag", false},
  };
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(OpenUrl(c.url), c.opened) << c.url;
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.url;
    // EXPECT does not stop the test, so the check for an empty list keeps front() from being read
    // when the opener was wrongly not called.
    if (c.opened && !opened.empty()) {
      EXPECT_EQ(opened.front(), c.url);
    }
  }
}

TEST_F(Link, TheButtonHandsItsUrlOverUnchanged) {
  Engine engine;
  auto& link = engine.CreateObject("HelpButton").Add<GoURL>();
  link.url = "https://example.org/how-to-play?lang=en";
  link.OpenURL();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.front(), link.url);
}

TEST_F(Link, WithoutAnOpenerNothingHappens) {
  // An empty function replaces the recording opener from SetUp, so OpenUrl has nobody to hand a
  // valid address to and must answer false.
  SetUrlOpener({});
  EXPECT_FALSE(OpenUrl("https://example.org"));
  // No window, no browser to expect: the button says nothing either.
  Engine engine;
  auto& link = engine.CreateObject("HelpButton").Add<GoURL>();
  link.url = "https://example.org";
  link.OpenURL();
  EXPECT_TRUE(engine.notices().empty());
}

TEST_F(Link, WhereNoBrowserOpensThePlayerIsToldOnScreenOnce) {
  Engine engine;
  auto& link = engine.CreateObject("HelpButton").Add<GoURL>();
  link.url = "https://example.org/how-to-play";
  link.OpenURL();
  EXPECT_TRUE(engine.notices().empty()) << "a browser opened: nothing to say";
  // From here the opener still records each address but reports failure. Three presses in total
  // therefore reach it, while the two failing ones leave a single notice, because the same text is
  // not posted again while it shows.
  browserOpens = false;
  link.OpenURL();
  link.OpenURL();  // pressed again while the notice still shows
  EXPECT_EQ(opened.size(), 3u);
  ASSERT_EQ(engine.notices().history().size(), 1u);
  EXPECT_EQ(engine.notices().history().front(), "No web browser could be opened for https://example.org/how-to-play");
  // A link refused for its scheme never reaches the opener and is no browser's fault.
  link.url = "file:///etc/passwd";
  link.OpenURL();
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(engine.notices().history().size(), 1u);
}

}  // namespace
}  // namespace wm
