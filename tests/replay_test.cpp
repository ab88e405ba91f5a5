// Record and replay: runs recorded through the Session replay headless to the
// same report and board, whatever frame times and keys they were played
// with; recordings from another build or other content are refused; the
// reader names the file, line and reason of anything it cannot use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/lib/options.h"
#include "app/lib/recording.h"
#include "app/lib/replay.h"
#include "app/lib/session.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

// Exercises the recorder, the reader and the session together by writing recordings into a
// temporary folder and feeding them back, whole or edited. A live session writes the file named in
// its options, and a second session given only that file must end with identical JSON text.
// Refusal cases rewrite the header of a real recording and expect the Session constructor to throw
// before a frame runs. The later cases hand text or files straight to the parser and compare the
// message it throws. The fixture's folder is the only state the steps of a test share, and a
// recording is read only after the session that wrote it has gone out of scope.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's, so the template has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/wm-replay-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Outcome {
    std::string report, board;
  };
  /// Runs until the session is done (or `maxFrames`), with frame times from `dt`
  /// and `between` called before each frame.
  static Outcome Run(const Options& o, long maxFrames, const std::function<float(long)>& dt = {},
                     const std::function<void(Session&, long)>& between = {}) {
    // The session lives only inside this call. Both JSON texts are taken while it still exists,
    // and it is destroyed on return, before callers open its recording.
    Session s(o, WM_SOURCE_ASSETS);
    for (long f = 1; f <= maxFrames && !s.done(); ++f) {
      // Both callbacks may be empty, and calling an empty std::function throws, hence the tests
      // here and on the next line. Input given here reaches the session before frame f runs, and
      // frames count from 1 as they do in the recording.
      if (between) between(s, f);
      s.Frame(dt ? dt(f) : kFixedStep);
    }
    return {s.ReportJson(), s.DumpBoardJson()};
  }
  // Sets nothing but the file, so seed, start level and ads answers have to come from the
  // recording. The frame limit is only a stop for a replay that never reports done; it lies far
  // above the 72,000 frames allowed to the live runs.
  static Outcome ReplayRun(const std::string& file) {
    Options o;
    o.replay = file;
    return Run(o, 1'000'000);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  /// Copies a recording, changing each line through `edit` (an empty result drops the line).
  std::string Rewrite(const std::string& from, const std::string& to,
                      const std::function<std::string(const std::string&)>& edit) const {
    std::ifstream in(from);
    std::ofstream out(to);
    // getline strips the newline and the loop puts it back, so `edit` sees bare lines. Dropping a
    // line moves up the numbers of those after it, which matters to a test that expects a line
    // number in a message.
    for (std::string line; std::getline(in, line);)
      if (const std::string e = edit(line); !e.empty()) out << e << '\n';
    // Both streams close as the function returns, so the copy is fully written by the time the
    // caller uses the path.
    return to;
  }

  std::string dir_;
};

struct RunCase {
  const char* name;
  std::optional<int> hospital;  // none: from the menus
  int levels;
  const char* ads;
  bool windowLike;  // jittered frame times and the back key, as a person in a window gives them
};

TEST_F(ReplayTest, RecordedBuiltInPlayerRunsReplayToTheSameReportAndBoard) {
  const RunCase cases[] = {
      {"one level at the fixed step", 0, 1, "ready", false},
      // Four levels from the menus: the interstitial after the third one is answered.
      {"menus and an ad", std::nullopt, 4, "finish", false},
      {"window frame times and back", 0, 1, "ready", true},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    o.headless = true;
    o.hospital = c.hospital;
    // Hospital and patient are set together or left out together; the reader refuses a header that
    // has only one of them.
    o.patient = c.hospital ? std::optional<int>(0) : std::nullopt;
    o.autoplay = true;
    o.levels = c.levels;
    o.seed = 11;
    o.ads = c.ads;
    o.record = dir_ + "/run.wmr";
    // Frame times between 1/100 s and 1/20 s, never the fixed step; Escape
    // opens the options on the board and closes them a second later.
    auto jitter = [](long f) { return 0.01f + 0.04f * static_cast<float>((f * 7919) % 97) / 96.0f; };
    auto keys = [](Session& s, long f) {
      if (f == 150 || f == 210) s.Back();
    };
    const Outcome live = c.windowLike ? Run(o, 60 * 60 * 20, jitter, keys) : Run(o, 60 * 60 * 20);
    const auto report = nlohmann::json::parse(live.report);
    // A null outcome fails here. The check is fatal because comparing two unfinished runs would
    // prove little about the levels asked for.
    ASSERT_TRUE(report["outcome"].is_string()) << report.dump();
    ASSERT_EQ(report["levels"].size(), static_cast<size_t>(c.levels));
    const std::string file = Read(o.record);
    if (c.windowLike) {
      // These searches make sure the case really exercised what it is meant to: without recorded
      // frame times and back keys, equal reports would say nothing about replaying them.
      EXPECT_NE(file.find("\"dt\""), std::string::npos);
      EXPECT_NE(file.find("\"k\":\"back\""), std::string::npos);
    }
    if (c.levels > 3) {
      EXPECT_NE(file.find("\"ads\":\"show\""), std::string::npos);
    }

    const Outcome replayed = ReplayRun(o.record);
    // The JSON is compared as text, so a difference in the last digit of a single number already
    // fails.
    EXPECT_EQ(live.report, replayed.report);
    EXPECT_EQ(live.board, replayed.board);

    // The built-in player only watches a replay: without the recorded
    // gestures nothing is swapped.
    const std::string still = Rewrite(o.record, dir_ + "/still.wmr", [](const std::string& line) {
      // Only pointer lines carry the exact key "p"; "patient", "prefs" and "placement" do not
      // match because the closing quote is part of the search. Header, frame times, keys, ads
      // answers and the end line stay.
      return line.find("\"p\":") == std::string::npos ? line : std::string();
    });
    const auto idle = nlohmann::json::parse(ReplayRun(still).report);
    EXPECT_EQ(idle["swapsAccepted"], 0) << idle.dump();
    // The frame count must not shrink with the gestures: the end line is still in the file and
    // holds the length of the run.
    EXPECT_EQ(idle["frames"], report["frames"]);
  }
}

// The wheel turned over the patient list while the built-in player picks a
// patient from the menus: the scroll is recorded as it was delivered and the
// replay scrolls the list to the same places, so the same patient is played.
TEST_F(ReplayTest, WheelScrollingIsRecordedAndReplayed) {
  Options o;
  o.headless = true;
  o.autoplay = true;
  o.levels = 1;
  o.seed = 5;
  o.record = dir_ + "/wheel.wmr";
  auto wheel = [](Session& s, long f) {
    // Fires on ten frames, 204 to 258 in steps of 6. Multiples of 12 such as 204 scroll by 150,
    // the others such as 210 by -40.5, so both directions occur. -40.5 is exact in binary, which
    // lets the test search for its decimal text in the file.
    if (f >= 200 && f < 260 && f % 6 == 0) s.engine().pointer().Scroll({0, -100}, f % 12 == 0 ? 150.0f : -40.5f);
  };
  const Outcome live = Run(o, 60 * 60 * 20, {}, wheel);
  const std::string file = Read(o.record);
  EXPECT_NE(file.find("\"p\":\"scroll\""), std::string::npos);
  EXPECT_NE(file.find("\"dy\":-40.5"), std::string::npos);
  const Outcome replayed = ReplayRun(o.record);
  EXPECT_EQ(live.report, replayed.report);
  EXPECT_EQ(live.board, replayed.board);
}

TEST_F(ReplayTest, RecordingFromAnotherBuildOrContentIsRefused) {
  Options o;
  o.headless = true;
  o.hospital = 0;
  o.patient = 0;
  o.record = dir_ + "/run.wmr";
  // Thirty frames are plenty, since the refusal depends on the header alone.
  Run(o, 30);
  struct Case {
    const char* field;
    const char* value;
  } cases[] = {{"version", "0.0.1-old"}, {"content", "0123456789abcdef"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string file = Rewrite(o.record, dir_ + "/other.wmr", [&](const std::string& line) {
      // Only the header line has this key, so the events pass through untouched. dump() may order
      // the keys differently from the recorder, which is harmless in a JSON object.
      if (line.find("wardmatch_replay") == std::string::npos) return line;
      auto h = nlohmann::json::parse(line);
      h[c.field] = c.value;
      return h.dump();
    });
    Options r;
    r.replay = file;
    try {
      // The refusal has to come from the constructor; no Frame call follows that could raise it
      // later.
      Session s(r, WM_SOURCE_ASSETS);
      ADD_FAILURE() << "replay was not refused";
    } catch (const ReplayError& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind(file + ":1: ", 0), 0u) << m;
      EXPECT_NE(m.find(std::string(" ") + c.field + " "), std::string::npos) << m;
      EXPECT_NE(m.find(c.value), std::string::npos) << m;
      EXPECT_NE(m.find("refusing"), std::string::npos) << m;
    }
  }
}

TEST_F(ReplayTest, HeaderNamingALevelTheContentLacksIsRefused) {
  Options o;
  o.headless = true;
  o.hospital = 0;
  o.patient = 0;
  o.record = dir_ + "/run.wmr";
  Run(o, 30);
  struct Case {
    // Kept as JSON values so that a case can hold null as well as a number.
    nlohmann::json hospital, patient;
    std::string reason;
  } cases[] = {
      {99, 0, "\"hospital\" 99 is not in the content (it has hospitals 0.."},
      {0, 99, "\"patient\" 99 is not in hospital 0 "},
      {0, 9999, "\"patient\" 9999 is not in hospital 0 "},
      {-1, 0, "\"hospital\" must lie in 0..9999"},
      {0, 2147483647, "\"patient\" must lie in 0..9999"},
      {0, nullptr, "\"hospital\" and \"patient\" go together"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string file = Rewrite(o.record, dir_ + "/edited.wmr", [&](const std::string& line) {
      if (line.find("wardmatch_replay") == std::string::npos) return line;
      auto h = nlohmann::json::parse(line);
      h["hospital"] = c.hospital;
      h["patient"] = c.patient;
      return h.dump();
    });
    Options r;
    r.replay = file;
    try {
      Session s(r, WM_SOURCE_ASSETS);
      ADD_FAILURE() << "replay was not refused";
    } catch (const ReplayError& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind(file + ":1: ", 0), 0u) << m;
      EXPECT_NE(m.find(c.reason), std::string::npos) << m;
    }
  }
}

TEST_F(ReplayTest, TextFromTheFileIsShownEscaped) {
  Options o;
  o.headless = true;
  o.record = dir_ + "/run.wmr";
  Run(o, 5);
  const std::string file = Rewrite(o.record, dir_ + "/edited.wmr", [&](const std::string& line) {
    if (line.find("wardmatch_replay") == std::string::npos) return line;
    auto h = nlohmann::json::parse(line);
    h["version"] = "\x1b]0;owned\x07\x1b[2J";
    return h.dump();
  });
  Options r;
  r.replay = file;
  try {
    Session s(r, WM_SOURCE_ASSETS);
    ADD_FAILURE() << "replay was not refused";
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("recorded by version \\u001b]0;owned\\u0007\\u001b[2J, this is"),
              std::string::npos)
        << e.what();
  }

  const std::string header =
      R"({"wardmatch_replay":1,"version":"0.1.0","content":"ab","scene":"MainScene","seed":0,"random":[1,2,3,4],"ads":"ready"})";
  struct Case {
    std::string line, shown;
  } cases[] = {
      {R"({"f":1,"p":"\u001b[2J","x":0,"y":0})", "unknown pointer event \"\\u001b[2J\""},
      {R"({"f":1,"k":"\u001b]0;x\u0007"})", "unknown key \"\\u001b]0;x\\u0007\""},
      {R"({"f":1,"ads":"\u009b31m"})", "unknown ads answer \"\\u009b31m\""},
      {R"({"f":1,"ads":"show","n":1,"result":"\n\r"})", "unknown ads result \"\\n\\r\""},
      {"{\"f\":1,\"k\":\"\xff\x1b\"}", "\\xff"},  // not UTF-8: the parser's "last read" echoes it
      {"\xe2\x80\xae garbage", "last read: '\\xe2'"},  // the start of a right-to-left override
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    try {
      // The file name contains an escape character too, because it opens the message and needs the
      // same treatment as the text of the line.
      ParseReplay(header + "\n" + c.line, "run\x1b.wmr");
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind("run\\u001b.wmr:2: ", 0), 0u) << m;
      EXPECT_NE(m.find(c.shown), std::string::npos) << m;
      // Each byte must be printable ASCII, 0x20 to 0x7e. The casts make bytes from 0x80 up compare
      // as 128 to 255 where char is signed.
      for (char ch : m) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f) << m;
    }
  }
}

TEST_F(ReplayTest, ReaderRefusesWhatIsNoFileAndWhatIsTooLarge) {
  const std::string header =
      R"({"wardmatch_replay":1,"version":"0.1.0","content":"ab","scene":"MainScene","seed":0,"random":[1,2,3,4],"ads":"ready"})";
  const std::string huge = dir_ + "/huge.wmr", longLine = dir_ + "/long.wmr", justUnder = dir_ + "/under.wmr";
  {
    // The unnamed stream closes at the end of the statement, so the header is on disk before
    // resize_file extends the file to one byte over the limit.
    std::ofstream(huge) << header << "\n";
    fs::resize_file(huge, kMaxReplayBytes + 1);  // sparse: costs no disk
    std::ofstream(longLine) << header << "\n" << std::string(kMaxReplayLineBytes + 1, ' ') << "x\n";
    // The longest line that is allowed still reads.
    std::string pad(kMaxReplayLineBytes - 20, ' ');
    // The JSON is 18 characters long, so with its padding the line comes to kMaxReplayLineBytes -
    // 2. Leading spaces are valid JSON whitespace, and the event behind them must still be found.
    std::ofstream(justUnder) << header << "\n" << pad << R"({"f":1,"k":"back"})" << "\n";
  }
  struct Case {
    std::string file, message;
  } cases[] = {
      {"/dev/zero", "/dev/zero: is a device, not a replay file"},
      {dir_, dir_ + ": is a folder, not a replay file"},
      {huge, huge + ": is " + std::to_string(kMaxReplayBytes + 1) + " bytes; a replay file may have at most " +
                 std::to_string(kMaxReplayBytes)},
      {longLine, longLine + ":2: the line is "},
      {dir_ + "/none.wmr", dir_ + "/none.wmr: cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      LoadReplayFile(c.file);
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      // Only the start is compared, which lets the long-line case leave out the lengths that
      // follow. Just that case names a line; the others fail on the file as a whole.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // Checks that the event was really read and not merely that nothing was thrown: one back key on
  // frame 1.
  EXPECT_EQ(LoadReplayFile(justUnder).backs, std::vector<long>{1});
}

TEST(ReplayFile, WrittenLinesReadBackExactly) {
  wm::Replay h;
  h.version = "9.9";
  h.contentHash = "feed";
  h.scene = "PlayScene";
  h.hospital = 1;
  h.patient = 2;
  h.seed = -5;
  // 0xffffffff does not fit a signed 32-bit integer, so the state must be written and read as
  // unsigned.
  h.randomState = {1, 0xffffffffu, 3, 4};
  h.ads = "skip";
  h.prefs = {{"GAME_AUDIO", 0}, {"St. Mercy_Anna", 3}};
  // Values without a short decimal form must come back bit for bit.
  const float oddDt = 0.0166666675f + 1e-9f, oddX = -123.456789f;
  // Frames must not go backwards and the end line must come last, hence the order 3, 3, 3, 4, 5,
  // 9, 12. Floats near 1/60 are about 1.86e-9 apart; adding 1e-9 is more than half a step, so
  // oddDt is the next float up, and a writer with too few digits would lose the difference.
  const std::string text = replay_line::Header(h) + "\n" + replay_line::FrameTime(3, oddDt) + "\n" +
                           replay_line::Pointer(3, {PointerEvent::Kind::TouchEnd, {oddX, 0.1f}}) + "\n" +
                           replay_line::Pointer(3, {PointerEvent::Kind::Scroll, {1, 2}, oddX}) + "\n" +
                           replay_line::Back(4) + "\n" + replay_line::AdsReady(5, "video", true) + "\n" +
                           replay_line::AdsShow(9, 1, ShowResult::Skipped) + "\n" + replay_line::End(12) + "\n";
  const wm::Replay r = ParseReplay(text, "t.wmr");
  EXPECT_EQ(r.version, h.version);
  EXPECT_EQ(r.hospital, h.hospital);
  EXPECT_EQ(r.seed, h.seed);
  EXPECT_EQ(r.randomState, h.randomState);
  EXPECT_EQ(r.prefs, h.prefs);
  ASSERT_EQ(r.frameTimes.size(), 1u);
  // EXPECT_EQ compares exactly; EXPECT_FLOAT_EQ would accept a neighbouring float and miss a
  // rounding error in the text.
  EXPECT_EQ(r.frameTimes[0].dt, oddDt);
  ASSERT_EQ(r.pointer.size(), 2u);
  // Both pointer events belong to frame 3, so their indexes also show that events within one frame
  // keep the order in which they were written.
  EXPECT_EQ(r.pointer[1].event.kind, PointerEvent::Kind::Scroll);
  EXPECT_EQ(r.pointer[1].event.scroll, oddX);
  EXPECT_EQ(r.pointer[0].event.kind, PointerEvent::Kind::TouchEnd);
  EXPECT_EQ(r.pointer[0].event.position.x, oddX);
  EXPECT_EQ(r.pointer[0].event.position.y, 0.1f);
  EXPECT_EQ(r.backs, std::vector<long>{4});
  ASSERT_EQ(r.adsShows.size(), 1u);
  EXPECT_EQ(r.adsShows[0].result, ShowResult::Skipped);
  // The length comes from the end line and not from the last event, which is on frame 9.
  EXPECT_EQ(r.frames, 12);
  EXPECT_TRUE(r.complete);
}

TEST(ReplayFile, ErrorsNameFileLineAndReason) {
  const std::string header =
      R"({"wardmatch_replay":1,"version":"0.1.0","content":"ab","scene":"MainScene","seed":0,"random":[1,2,3,4],"ads":"ready"})";
  struct Case {
    std::string text;
    int line;
    const char* reason;
  } cases[] = {
      {"", 1, "empty file"},
      {"hello", 1, "not JSON"},
      {"[1,2]", 1, "expected a JSON object"},
      {R"({"version":"0.1.0"})", 1, "not a replay file"},
      {R"({"wardmatch_replay":2})", 1, "format 2 is not known"},
      {R"({"wardmatch_replay":1,"version":"0.1.0","content":"ab","scene":"PlayScene","seed":0,"random":[1,2,3,4],"ads":"ready"})",
       1, "needs \"hospital\""},
      {R"({"wardmatch_replay":1,"version":"0.1.0","content":"ab","scene":"MainScene","seed":0,"random":[0,0,0,0],"ads":"ready"})",
       1, "all zero"},
      {R"({"wardmatch_replay":1,"version":"0.1.0","content":"ab","scene":"MainScene","seed":0,"random":[1,2,3,4],"ads":"often"})",
       1, "\"ads\" must be"},
      {header + "\n{\"f\":0,\"k\":\"back\"}", 2, "\"f\" must lie in 1.."},
      {header + "\n{\"f\":-1e300,\"k\":\"back\"}", 2, "\"f\" must be a whole number"},
      {header + "\n{\"f\":18446744073709551615,\"k\":\"back\"}", 2, "\"f\" must lie in"},
      {header + "\n\n\n{\"f\":5,\"k\":\"back\"}\n{\"f\":4,\"k\":\"back\"}", 5, "frame 4 comes after frame 5"},
      {header + "\n{\"f\":1,\"p\":\"hover\",\"x\":0,\"y\":0}", 2, "unknown pointer event \"hover\""},
      {header + "\n{\"f\":1,\"p\":\"move\",\"x\":1e300,\"y\":0}", 2, "\"x\" must lie in"},
      {header + "\n{\"f\":1,\"p\":\"move\",\"x\":0}", 2, "missing \"y\""},
      {header + "\n{\"f\":1,\"p\":\"scroll\",\"x\":0,\"y\":0}", 2, "missing \"dy\""},
      {header + "\n{\"f\":1,\"p\":\"scroll\",\"x\":0,\"y\":0,\"dy\":\"up\"}", 2, "\"dy\" must be a number"},
      {header + "\n{\"f\":1,\"p\":\"press\",\"x\":0,\"y\":0,\"dy\":3}", 2, "\"dy\" belongs only to a scroll"},
      {header + "\n{\"f\":1,\"dt\":0}", 2, "\"dt\" must lie in"},
      {header + "\n{\"f\":1,\"dt\":0.02,\"k\":\"back\"}", 2, "exactly one of"},
      {header + "\n{\"f\":1,\"ads\":\"show\",\"n\":1,\"result\":\"maybe\"}", 2, "unknown ads result"},
      {header + "\n{\"f\":1,\"ads\":\"ready\",\"placement\":7,\"value\":true}", 2, "\"placement\" must be a string"},
      {header + "\n{\"f\":9,\"k\":\"back\"}\n{\"end\":3}", 3, "before the last recorded frame 9"},
      {header + "\n{\"end\":3}\n{\"f\":3,\"k\":\"back\"}", 3, "nothing may follow the end line"},
      {header + "\n{\"f\":1,\"k\":\"back\"\r\n", 2, "not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseReplay(c.text, "run.wmr");
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind("run.wmr:" + std::to_string(c.line) + ": ", 0), 0u) << m;
      EXPECT_NE(m.find(c.reason), std::string::npos) << m;
      // A message must stay on one line even when the parser quotes input that ends in a line
      // break, as in the last case.
      EXPECT_EQ(m.find('\n'), std::string::npos) << m;
    }
  }
}

}  // namespace
}  // namespace wm
