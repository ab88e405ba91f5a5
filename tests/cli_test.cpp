// The command line as a player or a script meets it: the real executable,
// run as a child process in a folder of its own. Every option with bad,
// boundary and missing values; outputs that would hit the progress store;
// outputs whose writes fail; replay files that are not files.
//
// A refused command line exits with the usage status 2 and one line naming
// the option and what it takes, and leaves no store behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/content.h"
#include "tests/support/temp_files.h"

// POSIX leaves this declaration to the program. RunGame reads it to build the child's environment.
extern char** environ;

namespace wm {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

/// The executable under test; WM_TEST_WARDMATCH runs the table against another build.
std::string Wardmatch() {
  const char* other = std::getenv("WM_TEST_WARDMATCH");
  // A variable that is set but empty counts as not set, so the path compiled in is used.
  return other && *other ? other : WM_WARDMATCH;
}

struct Outcome {
  // The -1 stays when fork or waitpid fails, so it matches no expected status. A run killed by the
  // alarm gives 128 + 14 = 142 on Linux.
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

/// Runs the game in `dir` with HOME and the XDG folders inside it, so that
/// nothing it writes can land outside. `maxFileBytes` > 0 makes every write
/// past that size fail as on a full disk (EFBIG instead of ENOSPC).
Outcome RunGame(const std::string& dir, const std::vector<std::string>& args, long maxFileBytes = 0) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v = *e;
    // The settings replaced below are dropped first, since a name that stands twice in an
    // environment leaves open which value the child sees. The other SDL settings go too, so the
    // developer's own cannot change a run.
    if (v.rfind("HOME=", 0) == 0 || v.rfind("XDG_", 0) == 0 || v.rfind("SDL_", 0) == 0) continue;
    env.emplace_back(v);
  }
  // The dummy drivers let runs without --headless go through the windowed path on a machine with
  // no display or sound.
  for (const char* v : {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}) env.emplace_back(v);
  env.push_back("HOME=" + dir + "/home");
  env.push_back("XDG_DATA_HOME=" + dir + "/home/data");
  env.push_back("XDG_CACHE_HOME=" + dir + "/home/cache");
  const std::string exe = Wardmatch();
  std::vector<std::string> argvs{exe};
  argvs.insert(argvs.end(), args.begin(), args.end());
  // These pointers lead into the strings of argvs and env, so neither vector may grow or change
  // once they are taken. Both arrays end with a null pointer, which execve needs to find their
  // end.
  std::vector<char*> argv, envp;
  for (std::string& a : argvs) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Both streams go to files rather than pipes, so a child that prints a lot cannot block while
  // the parent only waits for it.
  const std::string outPath = dir + "/.stdout", errPath = dir + "/.stderr";

  // Everything that allocates memory is done before the fork; the child only makes system calls on
  // its way to execve.
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Status 127 stands for a child that could not be set up or started, so it cannot be taken for
    // the game's own 1 or 2. The folder change comes after the two opens, as a relative `dir`
    // would no longer lead to them.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir.c_str()) != 0) _exit(127);
    alarm(120);  // a run that hangs (reading a pipe, a device) ends as killed, not as a stuck test
    if (maxFileBytes > 0) {
      // An ignored signal stays ignored across execve, whereas a handler would be reset. The size
      // limit and the alarm also carry over into the game.
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
      // Soft and hard limit are equal, so the game cannot raise its limit again. It applies to
      // each file written, the redirected stdout and stderr included, so a message has to fit in
      // it as well.
      const rlimit lim{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the parent's exit handlers and stdio buffers, of
    // which the child holds a copy; a plain exit would run and flush them a second time.
    _exit(127);
  }
  Outcome r;
  // waitpid blocks until the child has ended, which the alarm bounds at 120 s. The output files
  // are complete only after that.
  int ws = 0;
  if (pid > 0 && waitpid(pid, &ws, 0) == pid)
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  r.out = ReadBytes(outPath);
  r.err = ReadBytes(errPath);
  // Removed here so that the checks on what a run leaves behind see only the game's own files.
  fs::remove(outPath);
  fs::remove(errPath);
  return r;
}

// Failure text for SCOPED_TRACE: each argument stands in quotes, so that an empty one is visible,
// and stdout is cut to 300 characters because a report can be long.
std::string Show(const std::vector<std::string>& args, const Outcome& r) {
  std::string s = "wardmatch";
  for (const std::string& a : args) s += " '" + a + "'";
  return s + "\n  exit " + std::to_string(r.status) + "\n  stderr: " + r.err + "\n  stdout: " + r.out.substr(0, 300);
}

/// Every file below `dir` (the child's own stdout and stderr aside).
std::vector<std::string> FilesIn(const std::string& dir) {
  // Paths are relative to `dir` and come in no fixed order, so a caller expecting several files
  // must sort them. Symbolic links to folders are not followed.
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (!e.is_directory()) files.push_back(fs::relative(e.path(), dir).string());
  return files;
}

const Content& Shipped() {
  // Loaded at the first call and kept for the whole test program, so the expected ranges follow
  // the content in the source tree.
  static const std::unique_ptr<Content> c = LoadContent(WM_SOURCE_ASSETS "/content");
  return *c;
}
// The highest valid index for a list of `count` entries. An empty list would wrap round to the
// largest size_t, so the count must be at least 1.
std::string Last(size_t count) { return std::to_string(count - 1); }

// --- refused command lines ---------------------------------------------------

struct Refused {
  // Only the arguments under test; the test itself adds --prefs and --headless in front.
  std::vector<std::string> args;
  std::string message;  // part of the one line on stderr
};

std::vector<Refused> RefusedCases() {
  const Content& c = Shipped();
  // The range is worked out from the content, so adding a hospital or a patient does not break the
  // table. The fixed values do set bounds: 5 is refused only with at most 5 hospitals, 99 only
  // with at most 99 patients in hospital 0.
  const std::string hospitals = "--hospital: must lie in 0.." + Last(c.hospitalList.size());
  const size_t lastH = c.hospitalList.size() - 1;
  // Without --hospital the patient number is checked against hospital 0; with it, against the
  // hospital named.
  const std::string patients0 = "--patient: must lie in 0.." + Last(c.hospitalList[0]->patients.size());
  const std::string patientsLast = "--patient: must lie in 0.." + Last(c.hospitalList[lastH]->patients.size());
  // Indices start at 0, so the count itself is the first number to be refused.
  const std::string onePast = std::to_string(c.hospitalList[lastH]->patients.size());
  // The large numbers would turn valid if cut to 32 bits: 4294967297 is 2^32 + 1 and would become
  // 1 level, 4294967360 is 2^32 + 64 and would become a width of 64, 4294967296 would become 0.
  // The twenty nines do not even fit 64 bits, yet must count as out of range and not as no number.
  // A word starting with "--" is not taken as a value, so the option before it lacks one, while
  // "-5" is a value. Expected texts may be just the start of the real message.
  return {
      // Whole numbers: never narrowed, never wrapped, never "no limit".
      {{"--frames", "-5"}, "--frames: must lie in 0..1000000000, got -5"},
      {{"--frames", "-1"}, "--frames: must lie in 0..1000000000"},
      {{"--frames", "1000000001"}, "--frames: must lie in 0..1000000000"},
      {{"--frames", "99999999999999999999"}, "--frames: must lie in 0..1000000000, got 99999999999999999999"},
      {{"--frames", "ten"}, "--frames: expected a whole number in 0..1000000000, got \"ten\""},
      {{"--frames", "5x"}, "--frames: expected a whole number"},
      {{"--frames", "+5"}, "--frames: expected a whole number"},
      {{"--frames", ""}, "--frames: expected a whole number"},
      {{"--frames"}, "--frames: missing"},
      {{"--frames", "--autoplay"}, "--frames: missing"},
      {{"--levels", "4294967297", "--autoplay"}, "--levels: must lie in 1..1000000, got 4294967297"},
      {{"--levels", "0", "--autoplay"}, "--levels: must lie in 1..1000000"},
      {{"--levels", "1000001"}, "--levels: must lie in 1..1000000"},
      {{"--levels"}, "--levels: missing"},
      {{"--seed", "2147483648"}, "--seed: must lie in -2147483648..2147483647"},
      {{"--seed", "-2147483649"}, "--seed: must lie in -2147483648..2147483647"},
      {{"--seed", "4294967296"}, "--seed: must lie in -2147483648..2147483647"},
      {{"--seed", "0.5"}, "--seed: expected a whole number"},
      {{"--seed"}, "--seed: missing"},
      // The level must be one the content has: the real range, not a guess.
      {{"--hospital", std::to_string(c.hospitalList.size())}, hospitals},
      {{"--hospital", "5"}, hospitals},
      {{"--hospital", "-1"}, hospitals},
      {{"--hospital", "4294967296"}, hospitals + " (the hospitals of the content), got 4294967296"},
      {{"--hospital", "x"}, "--hospital: expected a whole number"},
      {{"--hospital"}, "--hospital: missing"},
      {{"--patient", "99"}, patients0},
      {{"--patient", "-1"}, patients0},
      {{"--patient", "2147483647"}, patients0 + " (the patients of hospital 0 \"" + c.hospitalList[0]->name + "\"), got 2147483647"},
      {{"--hospital", "0", "--patient", "-2147483649"}, patients0},
      {{"--hospital", std::to_string(lastH), "--patient", onePast}, patientsLast},
      {{"--patient"}, "--patient: missing"},
      // Sizes: both numbers, each in range, nothing more.
      {{"--size", "63x100"}, "--size width: must lie in 64..8192, got 63"},
      {{"--size", "100x8193"}, "--size height: must lie in 64..8192, got 8193"},
      {{"--size", "4294967360x100"}, "--size width: must lie in 64..8192, got 4294967360"},
      {{"--size", "100"}, "--size: expected WxH"},
      {{"--size", "100x"}, "--size height: expected a whole number"},
      {{"--size", "x100"}, "--size width: expected a whole number"},
      {{"--size", "100x100x1"}, "--size height: expected a whole number"},
      {{"--size"}, "--size: missing"},
      // Screenshot frames: each item a frame of the run, named after --screenshot.
      {{"--screenshot-at", "5"}, "--screenshot-at: needs --screenshot FILE"},
      {{"--screenshot", "s.png", "--screenshot-at", "0"}, "--screenshot-at: must lie in 1..1000000000, got 0"},
      {{"--screenshot", "s.png", "--screenshot-at", "5,"}, "--screenshot-at: expected a whole number in 1..1000000000, got \"\""},
      {{"--screenshot", "s.png", "--screenshot-at", ",5"}, "--screenshot-at: expected a whole number"},
      {{"--screenshot", "s.png", "--screenshot-at", "5,,6"}, "--screenshot-at: expected a whole number"},
      {{"--screenshot", "s.png", "--screenshot-at", "4294967297"}, "--screenshot-at: must lie in 1..1000000000"},
      {{"--screenshot", "s.png", "--screenshot-at", "10", "--frames", "5"},
       "--screenshot-at: frame 10 is after the last frame (--frames 5)"},
      {{"--screenshot", "s.png", "--screenshot-at"}, "--screenshot-at: missing"},
      // Words and names.
      {{"--ads", "often"}, "--ads: expected ready, never, fail, skip or finish, got \"often\""},
      {{"--ads"}, "--ads: missing"},
      {{"--content", ""}, "--content: expected a file or folder name"},
      {{"--content"}, "--content: missing"},
      {{"--record", ""}, "--record: expected a file or folder name"},
      {{"--record", "--autoplay"}, "--record: missing"},
      {{"--screenshot", ""}, "--screenshot: expected a file or folder name"},
      {{"--screenshot"}, "--screenshot: missing"},
      {{"--replay"}, "--replay: missing"},
      {{"--record", "a.wmr", "--replay", "b.wmr"}, "--record and --replay cannot be combined"},
      {{"--hopsital", "1"}, "unknown option \"--hopsital\" (see --help)"},
      // Outside text is shown escaped: the terminal must not act on it.
      {{"--ads", "\x1b[2J\x1b]0;owned\x07"}, "got \"\\u001b[2J\\u001b]0;owned\\u0007\""},
      {{"--frames", "\xff\xfe"}, "got \"\\xff\\xfe\""},
      {{"--\x1b[31m"}, "unknown option \"--\\u001b[31m\""},
  };
}

TEST(CommandLine, BadValuesAreRefusedWithOneLineAndStatus2AndNoStore) {
  for (const Refused& c : RefusedCases()) {
    // Headless and in a window alike: the window never opens for a bad command line.
    for (bool headless : {true, false}) {
      // A fresh folder for each run, so any store file found below was made by this very command
      // line.
      TempDir dir("wm-cli");
      std::vector<std::string> args = c.args;
      // Added in front, not at the end, so that an option tested without its value stays the last
      // word of the line.
      args.insert(args.begin(), {"--prefs", "p.db"});
      if (headless) args.insert(args.begin(), "--headless");
      const Outcome r = RunGame(dir.path(), args);
      SCOPED_TRACE(Show(args, r));
      EXPECT_EQ(r.status, 2);
      // rfind with position 0 matches only at the very start, so this is a test for the prefix.
      EXPECT_EQ(r.err.rfind("wardmatch: ", 0), 0u);
      EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected: " << c.message;
      // The first line break must also be the last character, which rules out both a second line
      // and an unfinished one.
      EXPECT_TRUE(!r.err.empty() && r.err.find('\n') == r.err.size() - 1) << "one line";
      EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "raw escape on the terminal";
      EXPECT_EQ(r.out, "");
      // The search for "p.db" within the name also catches the files SQLite puts beside a store,
      // such as p.db-wal; "progress" catches a store in the default place.
      for (const std::string& f : FilesIn(dir.path()))
        EXPECT_TRUE(f.find("p.db") == std::string::npos && f.find("progress") == std::string::npos)
            << "store file left: " << f;
      if (!headless && c.args.size() > 1) break;  // one windowed run per option is enough
    }
  }
}

// --- accepted boundaries ---------------------------------------------------------

TEST(CommandLine, BoundaryValuesRun) {
  const Content& c = Shipped();
  const size_t lastH = c.hospitalList.size() - 1;
  // These are the ends of the ranges in the refusal table, where one step further is an error.
  // Each case limits its frames, so even a million levels ends after one frame; 64x8192 tries the
  // smallest width and the greatest height together.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "0"},
      {"--frames", "1", "--autoplay", "--levels", "1000000"},
      {"--frames", "1", "--seed", "-2147483648"},
      {"--frames", "1", "--seed", "2147483647"},
      {"--frames", "1", "--size", "64x8192"},
      {"--frames", "1", "--hospital", std::to_string(lastH), "--patient", Last(c.hospitalList[lastH]->patients.size())},
      {"--frames", "1", "--patient", Last(c.hospitalList[0]->patients.size())},
      {"--frames", "1", "--ads", "finish"},
  };
  for (const auto& args : cases) {
    TempDir dir("wm-cli");
    std::vector<std::string> all = args;
    all.insert(all.begin(), "--headless");
    const Outcome r = RunGame(dir.path(), all);
    SCOPED_TRACE(Show(all, r));
    EXPECT_EQ(r.status, 0);
    // Even a warning would fail here: an accepted boundary value passes without a word.
    EXPECT_EQ(r.err, "");
  }
}

TEST(CommandLine, ScreenshotFramesAreNamedAfterTheFileAndPutInPlace) {
  TempDir dir("wm-cli");
  fs::create_directory(dir.File("shots.d"));
  // Three pictures are due: the named file itself, plus one for frame 1 and one for frame 2. The
  // file has no extension, so its frames get "-1.png" and "-2.png" added to the whole name.
  const std::vector<std::string> args = {"--headless", "--frames", "2", "--screenshot", "shots.d/run",
                                         "--screenshot-at", "1,2", "--size", "72x128"};
  const Outcome r = RunGame(dir.path(), args);
  SCOPED_TRACE(Show(args, r));
  EXPECT_EQ(r.status, 0);
  // A dot in the folder's name is no extension: the frames go beside the file.
  std::vector<std::string> files = FilesIn(dir.path());
  // The folder listing has no fixed order, so it is sorted before being compared with the exact
  // list. That list also shows that a headless run without --prefs leaves no store here.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"shots.d/run", "shots.d/run-1.png", "shots.d/run-2.png"}));
  // A PNG file starts with one byte that is not text, followed by the letters PNG. The file named
  // without an extension must hold a PNG as well.
  for (const std::string& f : files) EXPECT_EQ(ReadBytes(dir.File(f)).substr(1, 3), "PNG") << f;
}

// --- outputs that would overwrite the progress store -----------------------------

TEST(CommandLine, AnOutputThatIsTheStoreIsRefusedHoweverItIsSpelt) {
  TempDir dir("wm-cli");
  // The folder's own name, needed for the spelling that goes up one level and comes back.
  const std::string name = fs::path(dir.path()).filename().string();
  // A store with a star in it, as a player has one.
  ASSERT_EQ(RunGame(dir.path(), {"--headless", "--frames", "1", "--prefs", "p.db"}).status, 0);
  ASSERT_TRUE(fs::exists(dir.File("p.db")));
  fs::create_symlink("p.db", dir.File("link.db"));
  // A hard link is a full second name of the file. Resolving paths does not lead back to p.db;
  // only comparing the files themselves shows they are one.
  fs::create_hard_link(dir.File("p.db"), dir.File("hard.db"));
  // Writing through this link would create the journal beside the store, so the target counts
  // although it does not exist yet.
  fs::create_symlink("p.db-journal", dir.File("dangling"));  // the journal is not there now
  fs::create_directory_symlink(".", dir.File("here"));
  const std::string before = ReadBytes(dir.File("p.db"));

  // One pair of options that meet at the store, and the option the message must name. In the last
  // case no option spells out the clash: run.png at frame 3 gives run-3.png, which is the store,
  // so --screenshot-at is to blame.
  struct Case {
    std::vector<std::string> args;
    std::string option;
  } cases[] = {
      {{"--prefs", "p.db", "--record", "p.db"}, "--record"},
      {{"--prefs", "p.db", "--record", "./p.db"}, "--record"},
      {{"--prefs", "p.db", "--record", "../" + name + "/p.db"}, "--record"},
      {{"--prefs", "p.db", "--record", dir.File("p.db")}, "--record"},
      {{"--prefs", "p.db", "--record", "link.db"}, "--record"},
      {{"--prefs", "p.db", "--record", "hard.db"}, "--record"},
      {{"--prefs", "p.db", "--record", "here/p.db"}, "--record"},
      {{"--prefs", "here/link.db", "--record", "p.db"}, "--record"},
      {{"--prefs", "p.db", "--record", "p.db-wal"}, "--record"},
      {{"--prefs", "p.db", "--record", "p.db-shm"}, "--record"},
      {{"--prefs", "p.db", "--record", "dangling"}, "--record"},
      {{"--prefs", "link.db", "--record", "p.db-wal"}, "--record"},  // SQLite keeps it beside the real file
      {{"--prefs", "p.db", "--screenshot", "p.db"}, "--screenshot"},
      {{"--prefs", "p.db", "--screenshot", "hard.db"}, "--screenshot"},
      {{"--prefs", "run-3.png", "--screenshot", "run.png", "--screenshot-at", "3"}, "--screenshot-at"},
  };
  for (const Case& c : cases) {
    for (bool headless : {true, false}) {
      std::vector<std::string> args = c.args;
      // Should a case be accepted by mistake, the run still ends after 5 frames and the checks
      // report it.
      args.insert(args.end(), {"--frames", "5"});
      if (headless) args.insert(args.begin(), "--headless");
      const Outcome r = RunGame(dir.path(), args);
      SCOPED_TRACE(Show(args, r));
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err.rfind("wardmatch: " + c.option + ": ", 0), 0u);
      EXPECT_NE(r.err.find("is the progress store"), std::string::npos);
      // Every case shares one store, so its bytes are compared after each run, and a change is
      // pinned on the command line that made it.
      EXPECT_EQ(ReadBytes(dir.File("p.db")), before);
      // No side file may appear either: the WAL and shared memory files would come from opening
      // the store, the journal from writing through the dangling link.
      for (const char* left : {"p.db-wal", "p.db-shm", "p.db-journal", "run-3.png"})
        EXPECT_FALSE(fs::exists(dir.File(left))) << left;
    }
  }
  // An output beside the store is fine.
  const Outcome ok = RunGame(dir.path(), {"--headless", "--frames", "5", "--prefs", "p.db", "--record", "p.db.wmr"});
  // The name p.db.wmr begins with the store's name, so the refusal must go by whole file names and
  // not by a common beginning.
  EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST(CommandLine, AnOutputThatIsThePlayersOwnStoreIsRefusedAlsoWhenTheRunKeepsNoProgress) {
  TempDir dir("wm-cli");
  // A windowed start keeps progress in the data folder; a later headless run
  // keeps none, yet its screenshot must not land on that store either.
  const std::string store = dir.path() + "/home/data/WardMatch/wardmatch/progress.db";
  fs::create_directories(fs::path(store).parent_path());
  // Naming the path with --prefs makes the store in the default place without a windowed run.
  ASSERT_EQ(RunGame(dir.path(), {"--headless", "--frames", "1", "--prefs", store}).status, 0);
  const std::string before = ReadBytes(store);
  // Without this, two empty reads would compare equal below and prove nothing.
  ASSERT_FALSE(before.empty());
  // The third line keeps its progress in other.db, and still may not write on the default store:
  // both are protected at once.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--frames", "2", "--screenshot", store},
        {"--headless", "--frames", "2", "--record", store + "-wal"},
        {"--headless", "--frames", "2", "--prefs", "other.db", "--record", store}}) {
    const Outcome r = RunGame(dir.path(), args);
    SCOPED_TRACE(Show(args, r));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is the progress store"), std::string::npos);
    EXPECT_EQ(ReadBytes(store), before);
    EXPECT_FALSE(fs::exists(store + "-wal"));
  }
}

TEST(CommandLine, AnOutputThatIsTheReplayOrAnotherOutputIsRefused) {
  TempDir dir("wm-cli");
  ASSERT_EQ(RunGame(dir.path(), {"--headless", "--frames", "3", "--record", "r.wmr"}).status, 0);
  const std::string recording = ReadBytes(dir.File("r.wmr"));
  // The first pair names an existing file in two spellings. In the second neither output exists
  // yet, so the clash has to be found from the names before anything is written.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--replay", "r.wmr", "--screenshot", "./r.wmr"},
                                               {"--headless", "--record", "x.wmr", "--screenshot", "x.wmr"}}) {
    const Outcome r = RunGame(dir.path(), args);
    SCOPED_TRACE(Show(args, r));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--screenshot: "), std::string::npos);
  }
  // The replayed recording must come through unharmed, as it would be lost if the screenshot were
  // opened for writing first.
  EXPECT_EQ(ReadBytes(dir.File("r.wmr")), recording);
}

// --- outputs whose writes fail -----------------------------------------------------

TEST(CommandLine, AFailedWriteIsAnErrorAndLeavesNoCutFile) {
  TempDir dir("wm-cli");
  fs::create_directory(dir.File("folder"));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // 0 sets no limit. 1024 bytes are enough for the old file and the error message but too few
    // for the recording or picture, so the write fails part of the way through.
    long maxFileBytes;
    std::string message;
    // This is the name that is really written: with --screenshot-at 1 it is keep-1.png, not the
    // keep.png of the command line.
    const char* kept;  // a file that was there and must stay as it was
  } cases[] = {
      {"a device", {"--record", "/dev/full"}, 0, "cannot write /dev/full: it is not a regular file", nullptr},
      {"a folder", {"--record", "folder"}, 0, "cannot write folder: it is a folder", nullptr},
      {"a folder that is not there", {"--record", "none/r.wmr"}, 0, "cannot write none/r.wmr: cannot create", nullptr},
      {"a read-only place", {"--record", "/proc/wm-test.wmr"}, 0, "cannot write /proc/wm-test.wmr: cannot create", nullptr},
      {"a full disk", {"--record", "keep.wmr", "--autoplay", "--hospital", "0"}, 1024, "cannot write keep.wmr: File too large", "keep.wmr"},
      {"a screenshot on a device", {"--screenshot", "/dev/full", "--frames", "1", "--size", "72x128"}, 0,
       "cannot write /dev/full: it is not a regular file", nullptr},
      {"a screenshot in a folder", {"--screenshot", "folder", "--frames", "1", "--size", "72x128"}, 0,
       "cannot write folder: it is a folder", nullptr},
      {"a screenshot on a full disk", {"--screenshot", "keep.png", "--frames", "1"}, 1024,
       "cannot write keep.png: File too large", "keep.png"},
      {"a frame's screenshot on a full disk", {"--screenshot", "keep.png", "--screenshot-at", "1", "--frames", "1"},
       1024, "cannot write keep-1.png: File too large", "keep-1.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string old = "what was there before\n";
    // The old content lets the check below tell a file left alone from one that was emptied, cut
    // short or replaced.
    if (c.kept) WriteBytes(dir.File(c.kept), old);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--headless");
    const Outcome r = RunGame(dir.path(), args, c.maxFileBytes);
    SCOPED_TRACE(Show(args, r));
    // The exact status is left open, since the cases fail at different points; it just must not
    // look like success.
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected: " << c.message;
    if (c.kept) {
      EXPECT_EQ(ReadBytes(dir.File(c.kept)), old);
    }
    for (const std::string& f : FilesIn(dir.path())) {
      // A name with ".part-" would be a half-written file that was not cleared away after the
      // failure.
      EXPECT_EQ(f.find(".part-"), std::string::npos) << "left behind: " << f;
      // Where an old file was laid down, it must be the only one in the folder. In the case with a
      // frame picture, keep.png must therefore not appear either.
      EXPECT_TRUE(!c.kept || f == c.kept) << "left behind: " << f;
    }
    // The cases share one folder, so the old file is taken away before the next case counts what
    // is left.
    if (c.kept) fs::remove(dir.File(c.kept));
  }
}

TEST(CommandLine, AWrittenRecordingIsCompleteAndReplays) {
  TempDir dir("wm-cli");
  // The older file shows that a successful recording replaces what stood there, while a failed
  // one, as tested above, keeps it.
  WriteBytes(dir.File("r.wmr"), "an older recording\n");
  const Outcome rec = RunGame(dir.path(), {"--headless", "--autoplay", "--hospital", "0", "--record", "r.wmr", "--report"});
  ASSERT_EQ(rec.status, 0) << rec.err;
  const std::string text = ReadBytes(dir.File("r.wmr"));
  // The header must open the file and the end line must start a line of its own. Both together
  // show a recording written through to its close.
  EXPECT_EQ(text.rfind("{\"wardmatch_replay\":1,", 0), 0u);
  EXPECT_NE(text.find("\n{\"end\":"), std::string::npos);
  // Just the recording is left: no partial file beside it and no progress store from the headless
  // run.
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"r.wmr"});
  const Outcome replay = RunGame(dir.path(), {"--replay", "r.wmr", "--report"});
  EXPECT_EQ(replay.status, 0) << replay.err;
  // The reports must agree in every character, so a replay has to reach the same results as the
  // run it was recorded from.
  EXPECT_EQ(replay.out, rec.out);
}

// --- replay files that are not recordings --------------------------------------------

TEST(CommandLine, ReplayOfWhatIsNoFileIsRefusedAtOnce) {
  TempDir dir("wm-cli");
  fs::create_directory(dir.File("folder"));
  // Opening a pipe for reading normally waits until someone opens it for writing, and here nobody
  // does. /dev/zero is the opposite trap: it opens at once and has no end. A game caught by either
  // would be killed by the alarm in RunGame and fail on its status.
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  struct Case {
    const char* file;
    std::string message;
  } cases[] = {
      {"/dev/zero", "/dev/zero: is a device, not a replay file"},
      {"folder", "folder: is a folder, not a replay file"},
      {"pipe", "pipe: is a pipe, not a replay file"},  // no writer: opening must not wait for one
      {"none.wmr", "none.wmr: cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> args = {"--replay", c.file};
    const Outcome r = RunGame(dir.path(), args);
    SCOPED_TRACE(Show(args, r));
    // Status 1, not 2: the command line is well formed, and it is the file it names that cannot be
    // used.
    EXPECT_EQ(r.status, 1);
    // The whole of stderr is compared, so neither a second line nor a different prefix gets
    // through.
    EXPECT_EQ(r.err, "wardmatch: cannot replay: " + c.message + "\n");
  }
}

}  // namespace
}  // namespace wm
