// Whole runs through the Session, as the executable drives them: boards that
// repeat per patient, levels played to an outcome by the built-in player,
// stars that persist in the preferences file, and reports that repeat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/lib/options.h"
#include "app/lib/session.h"
#include "content/content.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

std::string TempDir() {
  char tmpl[] = "/tmp/wm-session-XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "/tmp";
}

Options Headless() {
  Options o;
  o.headless = true;
  return o;
}

nlohmann::json RunFor(Options o, long maxFrames) {
  Session s(o, WM_SOURCE_ASSETS);
  for (long f = 0; f < maxFrames && !s.done(); ++f) s.Frame(kFixedStep);
  return nlohmann::json::parse(s.ReportJson());
}

TEST(Session, SamePatientGetsTheSameBoardMarksOnEveryVisit) {
  Options o = Headless();
  o.hospital = 0;
  o.patient = 1;
  auto dump = [&] {
    Session s(o, WM_SOURCE_ASSETS);
    s.Frame(kFixedStep);
    return s.DumpBoardJson();
  };
  const std::string first = dump();
  EXPECT_EQ(first, dump());
  const auto board = nlohmann::json::parse(first);
  EXPECT_EQ(board["cols"], 6);
  EXPECT_EQ(board["rows"], 8);
  EXPECT_EQ(board["cells"].size(), 48u);
  for (const auto& c : board["cells"]) EXPECT_FALSE(c["tile"].is_null()) << c.dump();
}

TEST(Session, BuiltInPlayerPlaysALevelToAnOutcomeAndTheRunRepeats) {
  const std::string dir = TempDir();
  Options o = Headless();
  o.hospital = 0;
  o.patient = 0;
  o.autoplay = true;
  o.prefsPath = dir + "/a.db";
  const auto first = RunFor(o, 60 * 60 * 10);
  ASSERT_TRUE(first["outcome"].is_string()) << first.dump();
  EXPECT_TRUE(first["outcome"] == "Won" || first["outcome"] == "Loss");
  EXPECT_GT(first["swapsAccepted"].get<int>(), 0);
  EXPECT_GT(first["tilesMatched"].get<int>(), 0);

  // The same run in a fresh store gives the same report, frame for frame.
  o.prefsPath = dir + "/b.db";
  const auto second = RunFor(o, 60 * 60 * 10);
  EXPECT_EQ(first.dump(), second.dump());
  if (first["outcome"] == "Won") {
    EXPECT_GE(first["stars"].get<int>(), 1);
    EXPECT_EQ(first["starsPerHospital"][0], first["stars"]);
  }
  fs::remove_all(dir);
}

TEST(Session, StarsSurviveARestartAndAreNeverLoweredByAWorseWin) {
  const std::string dir = TempDir();
  Options o = Headless();
  o.hospital = 0;
  o.patient = 0;
  o.autoplay = true;
  o.prefsPath = dir + "/p.db";
  const auto won = RunFor(o, 60 * 60 * 10);
  ASSERT_EQ(won["outcome"], "Won") << "the first patient should be winnable by the built-in player";
  const int stars = won["stars"];
  {
    // A new run on the same file reads the same record back.
    Options look = Headless();
    look.prefsPath = o.prefsPath;
    Session s(look, WM_SOURCE_ASSETS);
    const Hospital* h = s.content().hospitalList[0];
    EXPECT_EQ(h->GetPatientStars(h->patients[0]), stars);
    h->SetPatientStars(h->patients[0], 0);  // a worse result changes nothing
    EXPECT_EQ(h->GetPatientStars(h->patients[0]), stars);
  }
  const auto again = RunFor(o, 1);
  EXPECT_EQ(again["starsPerHospital"][0], stars);
  EXPECT_EQ(again["unlockedPatients"][0].size(), 2u);  // the second patient opened
  fs::remove_all(dir);
}

TEST(Session, FromTheMenusThePlayerScrollsTheListToTheNextUnplayedPatient) {
  // Twelve patients played: the thirteenth sits below the first screenful of
  // the list, so the player has to drag the list to reach it.
  const std::string dir = TempDir();
  Options o = Headless();
  o.prefsPath = dir + "/p.db";
  {
    Session s(o, WM_SOURCE_ASSETS);
    const Hospital* h = s.content().hospitalList[0];
    ASSERT_GT(h->patients.size(), 13u);
    for (size_t i = 0; i < 12; ++i) h->SetPatientStars(h->patients[i], 1);
  }
  o.autoplay = true;
  const auto report = RunFor(o, 60 * 60 * 10);
  ASSERT_EQ(report["levels"].size(), 1u) << report.dump();
  EXPECT_EQ(report["levels"][0]["hospital"], 0);
  EXPECT_EQ(report["levels"][0]["patientIdx"], 12);
  fs::remove_all(dir);
}

TEST(Session, DamagedContentStopsTheStartWithFileEntryAndReason) {
  const std::string dir = TempDir();
  fs::copy(std::string(WM_SOURCE_ASSETS) + "/content", dir + "/content");
  {
    std::ofstream(dir + "/content/tiles.json") << "{\"tiles\": [ {\"name\": \"x\", ";
  }
  Options o = Headless();
  o.contentDir = dir + "/content";
  try {
    Session s(o, WM_SOURCE_ASSETS);
    FAIL() << "damaged content must not start";
  } catch (const ContentError& e) {
    EXPECT_NE(e.file().find("tiles.json"), std::string::npos) << e.what();
    EXPECT_FALSE(e.reason().empty());
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wm
