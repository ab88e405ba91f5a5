// Stars that survive a crash. A child process (wardmatch_star_writer) stores
// star records through Hospital::SetPatientStars on the SQLite store and says
// after each call that it returned; the test kills it with SIGKILL at random
// instants, reopens the store and checks that it opens without taking the
// damaged-file path and holds every record the child reported, unchanged or
// higher.
//
// Sections: the harness (children, kill instants, the model of what must be
// stored); one writer; two writers at once; damaged files between runs.
//
// WM_CRASH_KILLS=N sets the kills per test (default: a short run for the test
// command). WM_CRASH_SEED=S repeats a run's plan and kill choices; the kill
// instants still move with the machine's timing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/preferences.h"
#include "tests/support/star_writer_plan.h"
#include "tests/support/temp_files.h"

extern char** environ;

namespace wm::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

constexpr int kShortKills = 25;
// Far more steps than any run reaches before its kill: a child that stops on
// its own has failed.
constexpr int64_t kChildSteps = 1'000'000;

int64_t EnvInt(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoll(v, nullptr, 10) : fallback;
}

struct TempDir : test::TempDir {
  TempDir() : test::TempDir("wm-crash-test") {}
};

std::set<std::string> KeptCopies(const TempDir& dir) {
  std::set<std::string> found;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) found.insert(e.path().string());
  }
  return found;
}

// ---------------------------------------------------------------------------
// The harness

/// One running wardmatch_star_writer and what it has reported so far.
struct Child {
  int writer = 0;
  pid_t pid = -1;
  int fd = -1;  // read end of its stdout
  int64_t reported = 0;
  std::string pending;  // an unfinished line
  bool open = true;     // its stdout has not reached EOF
  bool killed = false;
  bool killAtSet = false;
  Clock::time_point spawned, killAt, firstLine, lastLine;
  std::string error;  // what went wrong, if anything
};

Child Spawn(const std::string& store, int writers, int writer, uint64_t seed, int32_t base) {
  Child c;
  c.writer = writer;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);  // dup2 clears close-on-exec
  const std::string args[] = {WM_STAR_WRITER,     store, std::to_string(writers), std::to_string(writer),
                              std::to_string(seed), std::to_string(base), std::to_string(kChildSteps)};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int rc = posix_spawn(&c.pid, WM_STAR_WRITER, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    throw std::runtime_error(std::string("cannot start " WM_STAR_WRITER ": ") + std::strerror(rc));
  }
  c.fd = fds[0];
  c.spawned = Clock::now();
  return c;
}

/// When to kill one child: once it has reported `afterLines` steps (0: from
/// its start), wait `delay` more.
struct KillPoint {
  int64_t afterLines = 0;
  Micros delay{0};
};

/// Draws kill points spread over everything a child does: starting up and
/// opening the store, and every part of a write. Delays scale with what the
/// children took so far, so they suit a fast or a slow (sanitized) build.
class KillClock {
 public:
  explicit KillClock(uint64_t seed) : rng_(seed) {}

  KillPoint Draw() {
    KillPoint k;
    k.afterLines = std::uniform_int_distribution<int64_t>(0, 6)(rng_);
    const double span = 1.25 * (k.afterLines == 0 ? startupUs_ : intervalUs_);
    k.delay = Micros(static_cast<int64_t>(std::uniform_real_distribution<double>(0, span)(rng_)));
    return k;
  }

  void Learn(const Child& c) {
    if (c.reported >= 1) startupUs_ = 0.8 * startupUs_ + 0.2 * Us(c.firstLine - c.spawned);
    if (c.reported >= 2) intervalUs_ = 0.8 * intervalUs_ + 0.2 * Us(c.lastLine - c.firstLine) / double(c.reported - 1);
  }

  std::mt19937_64& rng() { return rng_; }

 private:
  static double Us(Clock::duration d) { return double(std::chrono::duration_cast<Micros>(d).count()); }
  std::mt19937_64 rng_;
  double startupUs_ = 100'000;
  double intervalUs_ = 5'000;
};

void ReadFrom(Child& c, const KillPoint& k) {
  char buf[4096];
  const ssize_t n = read(c.fd, buf, sizeof buf);
  if (n < 0) {
    if (errno != EINTR && errno != EAGAIN) c.error = "reading its output failed";
    return;
  }
  if (n == 0) {
    c.open = false;
    close(c.fd);
    c.fd = -1;
    return;
  }
  const auto now = Clock::now();
  c.pending.append(buf, static_cast<size_t>(n));
  for (size_t end; (end = c.pending.find('\n')) != std::string::npos;) {
    const std::string line = c.pending.substr(0, end);
    c.pending.erase(0, end + 1);
    if (line != std::to_string(c.reported)) {
      c.error = "reported step \"" + line + "\" after step " + std::to_string(c.reported - 1);
      continue;
    }
    if (c.reported++ == 0) c.firstLine = now;
    c.lastLine = now;
  }
  if (!c.killAtSet && c.reported >= k.afterLines) {
    c.killAt = now + k.delay;
    c.killAtSet = true;
  }
}

/// Lets the children run until each reaches its kill point, kills it with
/// SIGKILL and collects every step it reported before it died.
void RunUntilKilled(std::vector<Child>& children, const std::vector<KillPoint>& points) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (size_t i = 0; i < children.size(); ++i) {
    if (points[i].afterLines == 0) {
      children[i].killAt = children[i].spawned + points[i].delay;
      children[i].killAtSet = true;
    }
  }
  for (;;) {
    const auto now = Clock::now();
    auto wake = now + std::chrono::milliseconds(50);
    for (Child& c : children) {
      if (c.killed) continue;
      if (now >= deadline) {
        c.error = "did not reach its kill point within 30 s (reported " + std::to_string(c.reported) + " steps)";
        c.killAt = now;
        c.killAtSet = true;
      }
      if (c.killAtSet && now >= c.killAt) {
        kill(c.pid, SIGKILL);
        c.killed = true;
      } else if (c.killAtSet) {
        wake = std::min(wake, c.killAt);
      }
    }
    std::vector<pollfd> fds;
    std::vector<size_t> owners;
    for (size_t i = 0; i < children.size(); ++i) {
      if (children[i].open) {
        fds.push_back({children[i].fd, POLLIN, 0});
        owners.push_back(i);
      }
    }
    if (fds.empty()) break;
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(wake - now, Clock::duration(0)));
    const timespec ts{static_cast<time_t>(wait.count() / 1'000'000'000), static_cast<long>(wait.count() % 1'000'000'000)};
    if (ppoll(fds.data(), fds.size(), &ts, nullptr) <= 0) continue;
    for (size_t j = 0; j < fds.size(); ++j) {
      if (fds[j].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(children[owners[j]], points[owners[j]]);
    }
  }
  for (Child& c : children) {
    int status = 0;
    if (waitpid(c.pid, &status, 0) != c.pid) {
      c.error = "waitpid failed";
    } else if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      c.error = "ended on its own (status " + std::to_string(status) + ") instead of being killed";
    }
    if (!c.pending.empty()) c.error = "left half a line: " + c.pending;
  }
}

using StarKey = std::pair<int, int>;  // hospital, patient

/// What the store must hold, and the counts the run reports.
class StarModel {
 public:
  /// Plays what the children of one round did: the steps each reported, and
  /// the one step each may have had in flight when it died.
  void BeginRound(const std::vector<Child>& children, uint64_t seed, int32_t base) {
    reported_.clear();
    inFlight_.clear();
    for (const Child& c : children) {
      for (int64_t s = 0; s < c.reported; ++s) reported_.push_back(PlanStep(seed, c.writer, base, s));
      inFlight_.push_back(PlanStep(seed, c.writer, base, c.reported));
      recordsReported += c.reported;
    }
  }

  /// Compares the store with the model. With `tornWal` the round's writes
  /// may be missing (the test damaged the log that held them), but records
  /// from earlier rounds, already in the main file, may not.
  void Check(const StarCatalog& catalog, bool tornWal) {
    for (int h = 0; h < catalog.hospitals(); ++h) {
      for (size_t p = 0; p < catalog.hospital(h).patients.size(); ++p) {
        const StarKey key{h, static_cast<int>(p)};
        // The raw record: the writers store counts far above three, so that
        // every write raises it, and the hospital reads such values as damage.
        const Hospital& hospital = catalog.hospital(h);
        const int32_t stored = hospital.store->GetInt(hospital.GetPatientId(catalog.patient(h, key.second)), 0);
        const int32_t before = best_[key];
        int32_t must = before;
        std::set<int32_t> may{before};
        for (const StarWrite& w : reported_) {
          if (w.hospital != h || w.patient != key.second) continue;
          if (tornWal) {
            may.insert(w.stars);
          } else {
            must = std::max(must, w.stars);
            may.insert(must);
          }
        }
        for (const StarWrite& w : inFlight_) {
          if (w.hospital == h && w.patient == key.second) may.insert(w.stars);
        }
        const std::string id = catalog.hospital(h).GetPatientId(catalog.patient(h, key.second));
        if (stored < must) {
          int lost = before > stored ? 1 : 0;
          for (const StarWrite& w : reported_) {
            lost += w.hospital == h && w.patient == key.second && w.stars > stored && w.stars > before;
          }
          recordsLost += lost;
          ADD_FAILURE() << "\"" << id << "\" holds " << stored << " stars; at least " << must << " were stored";
        } else if (stored > must && !may.count(stored)) {
          ++wrongValues;
          ADD_FAILURE() << "\"" << id << "\" holds " << stored << " stars, which no writer stored";
        }
        best_[key] = stored;
      }
    }
    reported_.clear();
    inFlight_.clear();
  }

  /// The store started again from defaults.
  void Clear() { best_.clear(); }

  int64_t recordsReported = 0;
  int64_t recordsLost = 0;
  int64_t wrongValues = 0;

 private:
  std::map<StarKey, int32_t> best_;  // absent reads as 0, as a missing record does
  std::vector<StarWrite> reported_, inFlight_;
};

/// Opens the store with stderr captured; `message` receives what it printed.
std::unique_ptr<Preferences> OpenCapturing(const std::string& path, std::string& message) {
  testing::internal::CaptureStderr();
  std::unique_ptr<Preferences> store;
  try {
    store = OpenSqlitePreferences(path);
  } catch (const std::exception& e) {
    message = testing::internal::GetCapturedStderr();
    ADD_FAILURE() << "the store did not open: " << e.what();
    return nullptr;
  }
  message = testing::internal::GetCapturedStderr();
  return store;
}

/// The shared loop of every variant: start `writers` children on one store,
/// kill them, and hand the round to `afterKill`.
class CrashRun {
 public:
  explicit CrashRun(int writers) : writers_(writers), catalog_(writers) {
    seed_ = static_cast<uint64_t>(EnvInt("WM_CRASH_SEED", static_cast<int64_t>(std::random_device{}() >> 1)));
    kills_ = EnvInt("WM_CRASH_KILLS", kShortKills);
    clock_ = KillClock(seed_);
  }

  const std::string& path() const { return path_; }
  StarCatalog& catalog() { return catalog_; }
  StarModel& model() { return model_; }
  KillClock& clock() { return clock_; }
  const TempDir& dir() const { return dir_; }
  int64_t kills() const { return kills_; }
  uint64_t seed() const { return seed_; }

  /// Runs one round of children up to their kills; false when a child failed.
  bool Round(int64_t round) {
    const uint64_t planSeed = SplitMix(seed_ + static_cast<uint64_t>(round));
    std::vector<Child> children;
    std::vector<KillPoint> points;
    for (int w = 0; w < writers_; ++w) {
      children.push_back(Spawn(path_, writers_, w, planSeed, base_));
      points.push_back(clock_.Draw());
    }
    RunUntilKilled(children, points);
    bool ok = true;
    int64_t furthest = 0;
    for (const Child& c : children) {
      clock_.Learn(c);
      furthest = std::max(furthest, c.reported + 1);
      if (!c.error.empty()) {
        ADD_FAILURE() << "round " << round << ", writer " << c.writer << ": " << c.error;
        ok = false;
      }
    }
    model_.BeginRound(children, planSeed, base_);
    base_ += static_cast<int32_t>(furthest);  // later rounds store more stars than any earlier step
    killsDone_ += static_cast<int64_t>(children.size());
    return ok;
  }

  /// Removes the store, as on a first start: the next child creates it.
  void StartOver() {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    model_.Clear();
  }

  /// Reopens the store as the game would after the crash and checks it.
  void ReopenAndCheck(bool tornWal = false) {
    const auto keptBefore = KeptCopies(dir_);
    std::string message;
    std::unique_ptr<Preferences> store = OpenCapturing(path_, message);
    if (!store) return;
    EXPECT_EQ(message, "") << "the store must open as it is after a crash";
    EXPECT_EQ(KeptCopies(dir_), keptBefore) << "no file may be moved aside after a crash";
    catalog_.Bind(store.get());
    model_.Check(catalog_, tornWal);
    catalog_.Bind(nullptr);
  }

  std::string Summary(const std::string& what) const {
    return what + ": " + std::to_string(killsDone_) + " kills, " + std::to_string(model_.recordsReported) +
           " records reported as stored, " + std::to_string(model_.recordsLost) + " lost, " +
           std::to_string(model_.wrongValues) + " wrong (WM_CRASH_SEED=" + std::to_string(seed_) + ")";
  }

 private:
  int writers_;
  TempDir dir_;
  std::string path_ = dir_.File("prefs.db");
  StarCatalog catalog_;
  StarModel model_;
  uint64_t seed_ = 0;
  KillClock clock_{0};
  int64_t kills_ = 0;
  int64_t killsDone_ = 0;
  int32_t base_ = 10;  // above the 1 to 3 stars of replays
};

// ---------------------------------------------------------------------------
// One writer, two writers

void RunKills(int writers, const std::string& what) {
  CrashRun run(writers);
  SCOPED_TRACE("WM_CRASH_SEED=" + std::to_string(run.seed()));
  // Two writers: every round kills both, so the count is rounds × 2.
  const int64_t rounds = std::max<int64_t>(1, run.kills() / writers);
  for (int64_t r = 0; r < rounds; ++r) {
    // One round in ten starts with no store, so that kills also land while
    // a child creates it (switching to the WAL journal, creating the table).
    if (r > 0 && run.clock().rng()() % 10 == 0) run.StartOver();
    if (!run.Round(r)) break;
    run.ReopenAndCheck();
    if (testing::Test::HasFailure()) break;
  }
  std::printf("%s\n", run.Summary(what).c_str());
  EXPECT_EQ(run.model().recordsLost, 0);
  EXPECT_GT(run.model().recordsReported, 0) << "no child got as far as storing a record";
}

TEST(PreferencesCrash, KilledWriterLosesNoReportedRecord) { RunKills(1, "one writer"); }

// Each writer has its own patients and shares others: a shared record must
// end at the best either of them reported.
TEST(PreferencesCrash, TwoKilledWritersLoseNoReportedRecord) { RunKills(2, "two writers"); }

// ---------------------------------------------------------------------------
// Damaged files between runs

enum class Damage {
  kNone,
  // After the store was closed cleanly (no -wal, no -shm left):
  kTruncateMain,   // the main file cut short
  kGarbageMain,    // the main file overwritten whole
  kGarbageHeader,  // its first 100 bytes overwritten
  kGarbagePages,   // one to three whole pages overwritten
  kGarbageWal,     // a -wal of garbage beside it
  kGarbageShm,     // a -shm of garbage beside it
  // Right after a kill, before anything reopened the store:
  kTornHotWal,     // the live -wal cut short
  kGarbageHotWal,  // a stretch of the live -wal overwritten
  kGarbageHotShm,  // the live -shm overwritten or cut short
  kCount,
};

const char* DamageName(Damage d) {
  static const char* const names[] = {"none",         "truncate main", "garbage main", "garbage header",
                                      "garbage pages", "garbage -wal", "garbage -shm", "torn live -wal",
                                      "garbage live -wal", "garbage live -shm"};
  return names[static_cast<int>(d)];
}

bool HitsLiveFiles(Damage d) { return d >= Damage::kTornHotWal; }
// Damage that leaves no readable store: the damaged-file path must be taken.
// A cut or a garbage page may miss everything the store needs, and then it
// must open with every record.
bool MustBeReported(Damage d) { return d == Damage::kGarbageMain || d == Damage::kGarbageHeader; }

std::string Garbage(std::mt19937_64& rng, size_t n) {
  std::string bytes(n, '\0');
  for (char& b : bytes) b = static_cast<char>(rng());
  return bytes;
}

size_t Uniform(std::mt19937_64& rng, size_t lo, size_t hi) {
  return std::uniform_int_distribution<size_t>(lo, hi)(rng);
}

/// Overwrites [offset, offset + bytes.size()) of `path` in place.
void Overwrite(const std::string& path, size_t offset, const std::string& bytes) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Apply(Damage d, const std::string& path, std::mt19937_64& rng) {
  const std::string wal = path + "-wal", shm = path + "-shm";
  auto size = [](const std::string& p) { return fs::exists(p) ? static_cast<size_t>(fs::file_size(p)) : 0; };
  switch (d) {
    case Damage::kTruncateMain:
      fs::resize_file(path, Uniform(rng, 1, size(path) - 1));
      break;
    case Damage::kGarbageMain:
      WriteBytes(path, Garbage(rng, size(path)));
      break;
    case Damage::kGarbageHeader:
      Overwrite(path, 0, Garbage(rng, 100));
      break;
    case Damage::kGarbagePages: {
      const size_t pages = size(path) / 4096;
      for (size_t n = Uniform(rng, 1, 3); n > 0; --n) Overwrite(path, 4096 * Uniform(rng, 0, pages - 1), Garbage(rng, 4096));
      break;
    }
    case Damage::kGarbageWal:
      WriteBytes(wal, Garbage(rng, Uniform(rng, 1, 3 * 4096)));
      break;
    case Damage::kGarbageShm:
    case Damage::kGarbageHotShm:
      if (Uniform(rng, 0, 1) == 0 && size(shm) > 0) {
        fs::resize_file(shm, Uniform(rng, 0, size(shm) - 1));
      } else {
        WriteBytes(shm, Garbage(rng, std::max<size_t>(size(shm), 32768)));
      }
      break;
    case Damage::kTornHotWal:
      if (size(wal) > 0) fs::resize_file(wal, Uniform(rng, 0, size(wal) - 1));
      break;
    case Damage::kGarbageHotWal:
      if (size(wal) > 0) {
        const size_t at = Uniform(rng, 0, size(wal) - 1);
        Overwrite(wal, at, Garbage(rng, std::min(size(wal) - at, Uniform(rng, 1, 8192))));
      }
      break;
    case Damage::kNone:
    case Damage::kCount:
      break;
  }
}

TEST(PreferencesCrash, DamagedFilesAreKeptOrTheirRecordsAre) {
  CrashRun run(1);
  SCOPED_TRACE("WM_CRASH_SEED=" + std::to_string(run.seed()));
  std::mt19937_64& rng = run.clock().rng();
  const std::string& path = run.path();
  std::map<std::string, std::string> keptBytes;  // every kept copy, to prove none is overwritten later
  int64_t reportedDamage = 0, survivedDamage = 0;
  std::map<std::string, int> byKind;

  for (int64_t r = 0; r < run.kills() && !testing::Test::HasFailure(); ++r) {
    if (!run.Round(r)) break;
    const auto d = static_cast<Damage>(Uniform(rng, 0, static_cast<size_t>(Damage::kCount) - 1));
    SCOPED_TRACE(testing::Message() << "round " << r << ", damage: " << DamageName(d));
    ++byKind[DamageName(d)];
    if (HitsLiveFiles(d)) {
      // The main file is intact: the store must open as it is, with every
      // record of earlier rounds; the live -shm is only an index and is rebuilt.
      Apply(d, path, rng);
      run.ReopenAndCheck(/*tornWal=*/d != Damage::kGarbageHotShm);
      continue;
    }
    run.ReopenAndCheck();
    ASSERT_FALSE(fs::exists(path + "-wal")) << "closing the store should have checkpointed and removed its -wal";
    if (d == Damage::kNone) continue;
    Apply(d, path, rng);

    const std::string damagedMain = ReadBytes(path);
    const bool hadWal = fs::exists(path + "-wal");
    const std::string damagedWal = hadWal ? ReadBytes(path + "-wal") : "";
    const auto keptBefore = KeptCopies(run.dir());
    std::string message;
    std::unique_ptr<Preferences> store = OpenCapturing(path, message);
    ASSERT_TRUE(store);
    std::vector<std::string> kept;
    for (const std::string& f : KeptCopies(run.dir())) {
      if (!keptBefore.count(f) && !f.ends_with("-wal") && !f.ends_with("-shm")) kept.push_back(f);
    }
    run.catalog().Bind(store.get());
    if (message.empty() && kept.empty()) {
      // Still a readable store: it must hold every record.
      EXPECT_FALSE(MustBeReported(d)) << "a store that cannot be read was opened without a word";
      run.model().Check(run.catalog(), /*tornWal=*/false);
      ++survivedDamage;
    } else {
      ++reportedDamage;
      ASSERT_EQ(kept.size(), 1u) << message;
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
      EXPECT_TRUE(message.starts_with("wardmatch: preferences file " + path + " is damaged (")) << message;
      EXPECT_NE(message.find("kept it as " + kept[0] + " and started with defaults\n"), std::string::npos) << message;
      EXPECT_TRUE(ReadBytes(kept[0]) == damagedMain) << "the kept copy must hold the damaged bytes as found";
      if (hadWal) {
        EXPECT_TRUE(ReadBytes(kept[0] + "-wal") == damagedWal) << "the -wal must go with its file";
      }
      for (int h = 0; h < run.catalog().hospitals(); ++h) {
        for (const Patient* p : run.catalog().hospital(h).patients) {
          EXPECT_FALSE(store->HasKey(run.catalog().hospital(h).GetPatientId(p))) << "a fresh store starts empty";
        }
      }
      run.model().Clear();
      keptBytes[kept[0]] = damagedMain;
    }
    run.catalog().Bind(nullptr);
  }
  for (const auto& [file, bytes] : keptBytes) EXPECT_TRUE(ReadBytes(file) == bytes) << file << " was changed later";

  std::string kinds;
  for (const auto& [name, n] : byKind) kinds += (kinds.empty() ? "" : ", ") + name + " " + std::to_string(n);
  std::printf("%s; damage moved aside %lld times, kept every record %lld times (%s)\n",
              run.Summary("damaged files").c_str(), static_cast<long long>(reportedDamage),
              static_cast<long long>(survivedDamage), kinds.c_str());
  EXPECT_EQ(run.model().recordsLost, 0);
}

}  // namespace
}  // namespace wm::test
