// Saves that fail while the game runs, through a real session on a real file:
// another process holding the store's lock, a write the system refuses (a
// file-size limit, as a full disk does), the file deleted or replaced under
// the game. Nothing may end the game or lose a result; the player is told.
//
// Sections: helpers (a lock held by another process, raw reads); a lock held
// during a won level; retries; refused writes; the file deleted or replaced.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/lib/options.h"
#include "app/lib/session.h"
#include "content/content.h"
#include "menus/audio_button.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_files.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

struct TempDir : test::TempDir {
  TempDir() : test::TempDir("wm-progress-test") {}
};

/// The value under `key` read by a connection of its own, or -1 when absent.
int RawValue(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  int value = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return value;
}

/// Another process that holds the store's write lock (an open BEGIN
/// IMMEDIATE, as a second copy of the game or a tool in a long write does)
/// until Release.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe failed");
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      sqlite3* db = nullptr;
      char ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK
                    ? 'y'
                    : 'n';
      if (write(ready[1], &ok, 1) != 1) _exit(2);
      char c;
      while (read(release[0], &c, 1) < 0) {
      }  // the parent closed its end
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char ok = 'n';
    if (read(ready[0], &ok, 1) != 1) ok = 'n';
    close(ready[0]);
    locked_ = ok == 'y';
  }
  ~LockHolder() { Release(); }
  bool locked() const { return locked_; }
  void Release() {
    if (pid_ <= 0) return;
    close(release_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

Options PlayFirstPatient(const std::string& prefs) {
  Options o;
  o.headless = true;
  o.hospital = 0;
  o.patient = 0;
  o.autoplay = true;
  o.prefsPath = prefs;
  return o;
}

/// Makes the store with its table, as a first run of the game does.
void MakeStore(const std::string& path) { OpenSqlitePreferences(path); }

std::vector<std::string> NoticesWith(Session& s, const std::string& words) {
  std::vector<std::string> found;
  for (const std::string& n : s.engine().notices().history())
    if (n.find(words) != std::string::npos) found.push_back(n);
  return found;
}

// ---------------------------------------------------------------------------
// A lock held during a won level

TEST(ProgressStoreSession, AWinWhileAnotherProcessHoldsTheLockKeepsTheStarsAndSavesThemAtExit) {
  // The lock taken while the game runs, and already held when it starts.
  for (bool lockedAtStart : {false, true}) {
    SCOPED_TRACE(lockedAtStart ? "locked at start" : "locked in play");
    TempDir dir;
    const std::string path = dir.File("p.db");
    MakeStore(path);
    std::unique_ptr<LockHolder> lock;
    if (lockedAtStart) lock = std::make_unique<LockHolder>(path);
    int stars = 0;
    {
      Session s(PlayFirstPatient(path), WM_SOURCE_ASSETS);
      if (!lock) lock = std::make_unique<LockHolder>(path);
      ASSERT_TRUE(lock->locked());
      for (long f = 0; f < 60L * 60 * 10 && !s.done(); ++f) s.Frame(kFixedStep);
      const auto report = nlohmann::json::parse(s.ReportJson());
      ASSERT_EQ(report["outcome"], "Won") << report.dump();
      stars = report["stars"];
      // The game reads what it could not save.
      EXPECT_EQ(report["starsPerHospital"][0], stars);
      EXPECT_EQ(report["unlockedPatients"][0].size(), 2u);
      EXPECT_EQ(NoticesWith(s, "another program is using the save file").size(), 1u);
      EXPECT_EQ(RawValue(path, "St. Mercy_Anna"), -1) << "the lock should have kept the write out";
      lock->Release();
    }
    // Leaving the game saves what was kept.
    EXPECT_EQ(RawValue(path, "St. Mercy_Anna"), stars);
  }
}

// ---------------------------------------------------------------------------
// Retries

TEST(ProgressStoreSession, WhatALockKeptOutIsSavedWithTheNextSaveAndThePlayerHearsItWorksAgain) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  MakeStore(path);
  Options o;
  o.headless = true;
  o.prefsPath = path;
  Session s(o, WM_SOURCE_ASSETS);
  const Hospital* h = s.content().hospitalList[0];
  {
    LockHolder lock(path);
    ASSERT_TRUE(lock.locked());
    h->SetPatientStars(h->patients[0], 2);
    h->SetPatientStars(h->patients[1], 1);  // a second failure in the same spell says nothing new
    EXPECT_EQ(h->GetPatientStars(h->patients[0]), 2);
    EXPECT_EQ(h->GetEarnedStars(), 3);
  }
  EXPECT_EQ(RawValue(path, h->GetPatientId(h->patients[0])), -1);
  s.engine().prefs().SetInt("GAME_AUDIO", 0);
  EXPECT_EQ(RawValue(path, h->GetPatientId(h->patients[0])), 2);
  EXPECT_EQ(RawValue(path, h->GetPatientId(h->patients[1])), 1);
  EXPECT_EQ(RawValue(path, "GAME_AUDIO"), 0);
  EXPECT_EQ(NoticesWith(s, "Progress not saved").size(), 1u);
  EXPECT_EQ(NoticesWith(s, "saved again").size(), 1u);
}

// ---------------------------------------------------------------------------
// Refused writes

/// Runs `body` in a child process and returns what it wrote to stderr on
/// failure ("" when it exited 0).
template <class Body>
std::string InChild(Body body) {
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    // Without a child the parent would read an empty pipe and call it a pass.
    close(out[0]);
    close(out[1]);
    return "fork failed";
  }
  if (pid == 0) {
    close(out[0]);
    const std::string failure = body();
    if (!failure.empty() && write(out[1], failure.data(), failure.size()) < 0) _exit(3);
    _exit(failure.empty() ? 0 : 1);
  }
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child died (signal " + std::to_string(WTERMSIG(status)) + ")";
  if (WEXITSTATUS(status) != 0 && text.empty()) return "the child failed";
  return text;
}

/// Ways to make every write to files in a folder fail, and to undo that.
struct Refusal {
  const char* name;
  const char* told;  // what the player must read
  // Prepares in the child, before the store is opened; false to skip.
  std::function<bool(const std::string& dir)> prepare;
  std::function<void(const std::string& dir)> refuse, allow;
};

const Refusal kRefusals[] = {
    {"a file-size limit", "Progress not saved",
     [](const std::string&) { return true; },
     [](const std::string&) {
       signal(SIGXFSZ, SIG_IGN);
       rlimit limit{};
       getrlimit(RLIMIT_FSIZE, &limit);
       limit.rlim_cur = 0;  // no file may grow
       setrlimit(RLIMIT_FSIZE, &limit);
     },
     [](const std::string&) {
       rlimit limit{};
       getrlimit(RLIMIT_FSIZE, &limit);
       limit.rlim_cur = limit.rlim_max;
       setrlimit(RLIMIT_FSIZE, &limit);
     }},
    {"a full disk", "the disk is full",
     [](const std::string& dir) {
       // A small filesystem of the child's own (needs the right to mount).
       return test::MountSmallDisk(dir);
     },
     [](const std::string& dir) {
       std::FILE* filler = std::fopen((dir + "/filler").c_str(), "wb");
       static const std::string block(4096, 'x');
       while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
       }
       if (filler) std::fclose(filler);
     },
     [](const std::string& dir) { fs::remove(dir + "/filler"); }},
    {"a store replaced by a read-only file", "the save file cannot be written",
     [](const std::string& dir) {
       // File permissions bind only a user without root's rights.
       if (geteuid() != 0) return true;
       const std::string parent = fs::path(dir).parent_path().string();
       return chown(parent.c_str(), 65534, 65534) == 0 && chown(dir.c_str(), 65534, 65534) == 0 &&
              setgid(65534) == 0 && setuid(65534) == 0;
     },
     [](const std::string& dir) {
       fs::copy_file(dir + "/p.db", dir + "/copy.db");
       fs::permissions(dir + "/copy.db", fs::perms::owner_read);
       fs::rename(dir + "/copy.db", dir + "/p.db");
     },
     [](const std::string& dir) {
       fs::permissions(dir + "/p.db", fs::perms::owner_read | fs::perms::owner_write);
     }},
};

TEST(ProgressStoreSession, AWriteTheSystemRefusesIsKeptToldAndSavedOnceWritesWorkAgain) {
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    const std::string folder = dir.File("store");
    fs::create_directory(folder);
    const std::string path = folder + "/p.db";
    const std::string failure = InChild([&]() -> std::string {
      if (!r.prepare(folder)) return "skip";
      MakeStore(path);
      Options o;
      o.headless = true;
      o.prefsPath = path;
      Session s(o, WM_SOURCE_ASSETS);
      const Hospital* h = s.content().hospitalList[0];
      r.refuse(folder);
      h->SetPatientStars(h->patients[0], 3);
      if (h->GetPatientStars(h->patients[0]) != 3) return "the kept star does not read back";
      if (NoticesWith(s, r.told).size() != 1) return "the player was not told \"" + std::string(r.told) + "\"";
      r.allow(folder);
      if (RawValue(path, h->GetPatientId(h->patients[0])) != -1) return "the refused write reached the file";
      h->SetPatientStars(h->patients[1], 1);
      if (RawValue(path, h->GetPatientId(h->patients[0])) != 3) return "the kept star was not saved with the next save";
      if (RawValue(path, h->GetPatientId(h->patients[1])) != 1) return "the next save was lost";
      return "";
    });
    if (failure == "skip") {
      std::printf("skipped %s: cannot mount a small filesystem here\n", r.name);
      continue;
    }
    EXPECT_EQ(failure, "");
  }
}

// ---------------------------------------------------------------------------
// The file deleted or replaced under the game

TEST(ProgressStoreSession, AStoreDeletedOrReplacedWhileTheGameRunsGetsEverythingTheGameKnows) {
  struct Case {
    const char* name;
    bool replace;  // else delete
    const char* told;
  };
  const Case cases[] = {
      {"deleted", false, "save file was deleted"},
      {"replaced by another store", true, "save file was replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("p.db");
    Options o;
    o.headless = true;
    o.prefsPath = path;
    Session s(o, WM_SOURCE_ASSETS);
    const Hospital* h = s.content().hospitalList[0];
    const std::string a = h->GetPatientId(h->patients[0]), b = h->GetPatientId(h->patients[1]),
                      z = h->GetPatientId(h->patients[2]);
    h->SetPatientStars(h->patients[0], 2);
    s.engine().prefs().SetInt("GAME_AUDIO", 0);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
    if (c.replace) {
      // Another file under the same name, with records of its own: a better
      // one for the first patient and one this run never saw.
      const std::string other = dir.File("other.db");
      {
        auto p = OpenSqlitePreferences(other);
        p->SetInt(a, 3);
        p->SetInt(z, 1);
      }
      fs::rename(other, path);
    }
    h->SetPatientStars(h->patients[1], 1);
    EXPECT_EQ(NoticesWith(s, c.told).size(), 1u);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(RawValue(path, a), c.replace ? 3 : 2);  // never lowered
    EXPECT_EQ(RawValue(path, b), 1);
    EXPECT_EQ(RawValue(path, "GAME_AUDIO"), 0);
    EXPECT_EQ(RawValue(path, z), c.replace ? 1 : -1);
    // Later saves go to the new file, and it is not taken for replaced again.
    h->SetPatientStars(h->patients[2], 2);
    EXPECT_EQ(RawValue(path, z), 2);
    EXPECT_EQ(NoticesWith(s, c.told).size(), 1u);
  }
}

// ---------------------------------------------------------------------------
// Values a damaged or edited file holds

TEST(ProgressStoreSession, HostileValuesInTheFileReadAsDamageAndTheGameStaysPlayable) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  MakeStore(path);
  {
    // Written past the game, as another tool would: numbers far out of range,
    // a 64-bit one, a real, text and a blob (the column only has integer affinity).
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* sql =
        "INSERT OR REPLACE INTO prefs VALUES"
        "('St. Mercy_Anna', 2147483647), ('St. Mercy_Ben', 2147483647), ('St. Mercy_Clara', 9223372036854775807),"
        "('St. Mercy_David', -2147483648), ('St. Mercy_Ella', 1e300), ('St. Mercy_Finn', 'lots'),"
        "('St. Mercy_Grace', x'ff00'), ('GAME_AUDIO', 4294967297)";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  Options o;
  o.headless = true;
  o.prefsPath = path;
  Session s(o, WM_SOURCE_ASSETS);
  s.Frame(kFixedStep);
  const auto report = nlohmann::json::parse(s.ReportJson());
  // Anna, Ben, Clara and Ella read as 3; David, Finn and Grace as 0.
  EXPECT_EQ(report["starsPerHospital"][0], 12) << report.dump();
  EXPECT_EQ(report["unlockedHospitals"], nlohmann::json::array({0})) << report.dump();
  const Hospital* h = s.content().hospitalList[0];
  for (const Patient* p : h->patients) {
    const int32_t stars = h->GetPatientStars(p);
    EXPECT_TRUE(stars >= 0 && stars <= 3) << p->name << ": " << stars;
  }
  // 2^32 + 1 must not wrap to 1 (on): only 1 itself means on.
  EXPECT_FALSE(AudioButton::IsOnInStore(s.engine().prefs()));
  // A better result still raises a damaged low record.
  h->SetPatientStars(h->patients[3], 2);
  EXPECT_EQ(RawValue(path, h->GetPatientId(h->patients[3])), 2);
}

}  // namespace
}  // namespace wm
