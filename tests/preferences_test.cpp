/*
 * Runs one set of typed tests against an in-memory and a SQLite-backed Preferences, then checks
 * what concerns the SQLite store alone: persistence, table shape, concurrent writers, recovery
 * from damaged files and refusal of paths that cannot hold a store. The disk tests make a TempDir
 * first and open the store inside it, so the store closes before the folder goes. RawQuery looks
 * at the same file through a separate connection, which keeps those checks independent of the
 * store's own reads. Damage tests prepare a file and hand over to ExpectDamagedFileKept, which
 * demands a fresh store; unopenable paths must end in an exception instead.
 */
#include "platform/preferences.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace wm {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

/// A fresh folder under /tmp per test, removed afterwards.
struct TempDir : test::TempDir {
  TempDir() : test::TempDir("wm-prefs-test") {}
};

/// Runs one statement on a plain SQLite connection, outside the code under test.
std::string RawQuery(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result;
  // The create flag lets a test lay down a foreign schema before the store has ever opened the
  // path. If opening fails, the result stays empty.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        // Rows are joined with a bar and only their first column is read, so a query needing
        // several columns has to concatenate them itself.
        if (!result.empty()) result += "|";
        // SQL NULL arrives as a null pointer, which must not be appended to a std::string.
        result += t ? reinterpret_cast<const char*>(t) : "NULL";
      }
    } else {
      // The error text becomes the result, so a comparison in the caller fails with the reason
      // visible. It is copied here because the message belongs to the connection closed below.
      result = std::string("error: ") + sqlite3_errmsg(db);
    }
    // Finalizing must come before closing, since sqlite3_close refuses a connection that still has
    // statements. After a failed prepare the pointer is null, and finalizing null does nothing.
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

/// Files in `dir` whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
  }
  // Directory iteration has no defined order; callers that index into the result depend on this
  // sort.
  std::sort(found.begin(), found.end());
  return found;
}

// ---------------------------------------------------------------------------
// The contract, run against both implementations.

struct MemoryStore {
  static std::unique_ptr<Preferences> Open(const TempDir&) { return std::make_unique<MemoryPreferences>(); }
};
struct SqliteStore {
  static std::unique_ptr<Preferences> Open(const TempDir& dir) { return OpenSqlitePreferences(dir.File("prefs.db")); }
};

// Each Store type supplies a static Open that turns the test's folder into a Preferences, so the
// test bodies see only the interface. The base depends on a template parameter, which is why those
// bodies must write this->prefs_.
template <class Store>
class PreferencesContract : public testing::Test {
 protected:
  // Must stay declared before prefs_: members are built in this order and destroyed in reverse, so
  // the folder exists when the store opens and outlives it.
  TempDir dir_;
  std::unique_ptr<Preferences> prefs_ = Store::Open(dir_);
};

// No name generator: CTest's test discovery spells named typed suites into
// garbled names; it names them after the type itself instead.
using StoreTypes = testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(PreferencesContract, StoreTypes);

TYPED_TEST(PreferencesContract, FreshStoreReturnsDefaults) {
  EXPECT_EQ(this->prefs_->GetInt("best", 7), 7);
  // A second, different default shows that the first read did not store its own default.
  EXPECT_EQ(this->prefs_->GetInt("best", -3), -3);
  EXPECT_FALSE(this->prefs_->HasKey("best"));
}

TYPED_TEST(PreferencesContract, SetThenGet) {
  Preferences& p = *this->prefs_;
  p.SetInt("volume", 80);
  EXPECT_TRUE(p.HasKey("volume"));
  EXPECT_EQ(p.GetInt("volume", 0), 80);
  p.SetInt("volume", 20);  // SetInt may lower.
  EXPECT_EQ(p.GetInt("volume", 0), 20);
  p.SetInt("min", std::numeric_limits<int32_t>::min());
  p.SetInt("max", std::numeric_limits<int32_t>::max());
  EXPECT_EQ(p.GetInt("min", 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(p.GetInt("max", 0), std::numeric_limits<int32_t>::max());
  EXPECT_FALSE(p.HasKey("other"));
}

TYPED_TEST(PreferencesContract, KeysAreExactStrings) {
  Preferences& p = *this->prefs_;
  const std::vector<std::string> keys = {
      "Key", "key", "", "it's; DROP TABLE prefs; --", "%_", "Zo\xc3\xab", std::string("nul\0byte", 8), "nul"};
  // All keys are written before any is read, so two keys treated as one would show as an
  // overwrite. If "nul\0byte" were cut at its NUL byte it would share an entry with "nul" and read
  // 8 instead of 7.
  for (size_t i = 0; i < keys.size(); ++i) p.SetInt(keys[i], static_cast<int32_t>(i + 1));
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(p.GetInt(keys[i], -1), static_cast<int32_t>(i + 1)) << "key #" << i;
  }
  EXPECT_FALSE(p.HasKey("KEY"));
  // As a LIKE pattern "%" would match every key; as an exact string it was never stored.
  EXPECT_FALSE(p.HasKey("%"));
}

// One RaiseInt call and the state expected right after it. The rows run in order against a single
// store, so a row builds on earlier rows with the same key: raising "best" to 1 is refused because
// the first row left 2 there.
struct RaiseStep {
  const char* key;
  int32_t value;
  int32_t absent;
  bool wrote;      // what RaiseInt returns
  bool present;    // HasKey afterwards
  int32_t stored;  // GetInt(key, -999) afterwards
};

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The "bottom" rows probe the lower limit: with kMin as the absent value, kMin itself is not
// greater and creates nothing, so kMin + 1 is the smallest value that can. Reordering rows that
// share a key changes their expected results.
const RaiseStep kRaiseSteps[] = {
    {"best", 2, 0, true, true, 2},        // absent reads as 0; 2 > 0
    {"best", 1, 0, false, true, 2},       // never lowers
    {"best", 2, 0, false, true, 2},       // equal is not greater
    {"best", 3, 0, true, true, 3},        // raises
    {"best", 1, 100, false, true, 3},     // absentValue only matters when absent
    {"zero", 0, 0, false, false, -999},   // not greater than absent: no entry
    {"neg", -5, 0, false, false, -999},   // below absent: no entry
    {"neg", -5, -10, true, true, -5},     // above a negative absent value
    {"neg", -6, -10, false, true, -5},    // still never lowers
    {"low", 5, 10, false, false, -999},   // absent reads as 10
    {"low", 11, 10, true, true, 11},      //
    {"top", kMax, 0, true, true, kMax},   //
    {"top", kMax, 0, false, true, kMax},  //
    {"bottom", kMin, kMin, false, false, -999},
    {"bottom", kMin + 1, kMin, true, true, kMin + 1},
};

TYPED_TEST(PreferencesContract, RaiseIntTable) {
  Preferences& p = *this->prefs_;
  int line = 0;
  for (const RaiseStep& s : kRaiseSteps) {
    SCOPED_TRACE(testing::Message() << "step " << line++ << ": RaiseInt(" << s.key << ", " << s.value << ", "
                                    << s.absent << ")");
    EXPECT_EQ(p.RaiseInt(s.key, s.value, s.absent), s.wrote);
    EXPECT_EQ(p.HasKey(s.key), s.present);
    // No row stores -999, so reading it back can only mean that the key is absent.
    EXPECT_EQ(p.GetInt(s.key, -999), s.stored);
  }
}

TYPED_TEST(PreferencesContract, RaiseIntDefaultAbsentIsZero) {
  Preferences& p = *this->prefs_;
  EXPECT_FALSE(p.RaiseInt("stars", 0));
  EXPECT_FALSE(p.HasKey("stars"));
  EXPECT_TRUE(p.RaiseInt("stars", 1));
  EXPECT_EQ(p.GetInt("stars", 0), 1);
}

TYPED_TEST(PreferencesContract, RaiseIntAfterSetIntComparesWithStored) {
  Preferences& p = *this->prefs_;
  p.SetInt("best", 50);
  EXPECT_FALSE(p.RaiseInt("best", 40));
  // Lowering the stored value to 10 makes the same raise to 40 succeed, so the comparison is with
  // the current entry and not with the highest value ever held.
  p.SetInt("best", 10);
  EXPECT_TRUE(p.RaiseInt("best", 40));
  EXPECT_EQ(p.GetInt("best", 0), 40);
}

// ---------------------------------------------------------------------------
// The SQLite store on disk.

TEST(PreferencesSqlite, ValuesSurviveReopening) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    // The enclosing block ends the store's life, so the next one has to find the values in the
    // file.
    auto p = OpenSqlitePreferences(path);
    p->SetInt("volume", 35);
    EXPECT_TRUE(p->RaiseInt("best", 1200));
    // -1 is not above the default absent value of 0, so nothing is written; the next block checks
    // that no entry turns up after reopening either.
    EXPECT_FALSE(p->RaiseInt("never", -1));
  }
  {
    auto p = OpenSqlitePreferences(path);
    EXPECT_EQ(p->GetInt("volume", 0), 35);
    EXPECT_EQ(p->GetInt("best", 0), 1200);
    EXPECT_FALSE(p->HasKey("never"));
    EXPECT_FALSE(p->RaiseInt("best", 1100));
    p->SetInt("volume", 36);
  }
  auto p = OpenSqlitePreferences(path);
  EXPECT_EQ(p->GetInt("volume", 0), 36);
  EXPECT_EQ(p->GetInt("best", 0), 1200);
}

TEST(PreferencesSqlite, WritesAreVisibleToAnotherConnectionAtOnce) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  auto p = OpenSqlitePreferences(path);
  p->SetInt("volume", 35);
  p->RaiseInt("best", 9);
  // Read while `p` is still open: the writes were committed when they returned.
  EXPECT_EQ(RawQuery(path, "SELECT key || '=' || value FROM prefs ORDER BY key"), "best=9|volume=35");
  // WAL mode is recorded in the database file, which is why an unrelated connection can report it.
  EXPECT_EQ(RawQuery(path, "PRAGMA journal_mode"), "wal");
}

TEST(PreferencesSqlite, CreatesTheTableShape) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  // Opening and closing without a single write must already have created the table.
  OpenSqlitePreferences(path).reset();
  // Each row reads name:type:notnull:pk, so "key:TEXT:0:1" is a text primary key with no NOT NULL
  // of its own. The column notnull is quoted because SQLite also knows NOTNULL as an operator.
  EXPECT_EQ(
      RawQuery(path, "SELECT name || ':' || type || ':' || \"notnull\" || ':' || pk FROM pragma_table_info('prefs')"),
      "key:TEXT:0:1|value:INTEGER:1:0");
}

TEST(PreferencesSqlite, CreatesMissingParentFolders) {
  TempDir dir;
  const std::string path = dir.File("a/b/c/prefs.db");
  auto p = OpenSqlitePreferences(path);
  p->SetInt("x", 1);
  EXPECT_TRUE(fs::is_regular_file(path));
}

TEST(PreferencesSqlite, EmptyFileIsAFreshStore) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  WriteBytes(path, "");
  // SQLite accepts a zero-length file as an empty database, so this must pass silently and leave
  // no damaged copy behind.
  testing::internal::CaptureStderr();
  auto p = OpenSqlitePreferences(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(p->GetInt("x", 4), 4);
  p->SetInt("x", 5);
  EXPECT_EQ(p->GetInt("x", 4), 5);
  EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.db.damaged").empty());
}

TEST(PreferencesSqlite, KeepsUnrelatedExtraTablesBesidePrefs) {
  // A later version may add tables; a store with a correct prefs table is fine.
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  // The temporary store closes at the end of this statement, before the extra table is added.
  OpenSqlitePreferences(path)->SetInt("x", 3);
  RawQuery(path, "CREATE TABLE later(a)");
  testing::internal::CaptureStderr();
  auto p = OpenSqlitePreferences(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(p->GetInt("x", 0), 3);
}

// ---------------------------------------------------------------------------
// Two writers at once.

std::string WriterKey(int writer, int i) { return "writer" + std::to_string(writer) + ".level" + std::to_string(i); }
// Two writers with 200 keys of their own plus the one shared key give the 401 rows that
// ExpectAllWritesPresent counts.
constexpr int kWriterKeys = 200;
// Writer w stores 2*i + w + 1 under "shared", so the greatest is 2*kWriterKeys.
int32_t SharedValue(int writer, int i) { return 2 * i + writer + 1; }

/// Returns 0 when every distinct key was written, else a failure count (or 100 on an exception).
int RunWriter(const std::string& path, int writer) {
  // An exception leaving a thread function would terminate the whole test program, so it is turned
  // into a result here.
  try {
    auto p = OpenSqlitePreferences(path);
    int failures = 0;
    for (int i = 0; i < kWriterKeys; ++i) {
      // The value is i + 1 because an absent key reads as 0: raising to 0 would write nothing and
      // count as a failure.
      if (!p->RaiseInt(WriterKey(writer, i), i + 1)) ++failures;
      // The return value is ignored since it depends on how the writers interleave. Writer 0
      // offers 1, 3 up to 399 and writer 1 offers 2, 4 up to 400, so 400 must remain whatever the
      // order.
      p->RaiseInt("shared", SharedValue(writer, i));
    }
    // At most 200, which still fits the eight bits of a process exit status.
    return failures;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "writer %d: %s\n", writer, e.what());
    return 100;
  }
}

void ExpectAllWritesPresent(const std::string& path) {
  auto p = OpenSqlitePreferences(path);
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kWriterKeys; ++i) {
      // The default of -1 is never a written value, so a lost key cannot pass. The first loss ends
      // the check instead of reporting hundreds.
      ASSERT_EQ(p->GetInt(WriterKey(w, i), -1), i + 1) << WriterKey(w, i);
    }
  }
  EXPECT_EQ(p->GetInt("shared", -1), 2 * kWriterKeys);
  EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM prefs"), std::to_string(2 * kWriterKeys + 1));
}

TEST(PreferencesSqlite, TwoProcessesWritingAtOnceLoseNothing) {
  TempDir dir;
  // The file does not exist yet: both processes also race to create it.
  const std::string path = dir.File("prefs.db");
  // The pipe carries no data; closing its write end is the starting signal for both children.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  // Empties the stdio buffers before forking, so that no child inherits pending output and prints
  // it a second time.
  std::fflush(nullptr);
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    children[w] = fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      // End of file arrives only when every copy of the write end is closed, so a child that kept
      // its own would wait forever.
      close(gate[1]);
      char c;
      // A negative result, such as an interrupted call, is retried so that no child starts early.
      while (read(gate[0], &c, 1) < 0) {
      }  // Returns 0 once the parent closes its end: both start together.
      // Ends the child on the spot. Returning would let it run on through the parent's test code
      // and remove the folder both processes share.
      _exit(RunWriter(path, w));
    }
  }
  close(gate[0]);
  // This was the parent's last copy of the write end, so the waiting children are released here.
  close(gate[1]);
  for (int w = 0; w < 2; ++w) {
    int status = 0;
    ASSERT_EQ(waitpid(children[w], &status, 0), children[w]);
    ASSERT_TRUE(WIFEXITED(status)) << "writer " << w << " did not exit normally";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writer " << w;
  }
  ExpectAllWritesPresent(path);
}

TEST(PreferencesSqlite, TwoConnectionsInOneProcessWritingAtOnceLoseNothing) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  // Starts at -1 so that a writer that never reported cannot look like success. Each thread writes
  // only its own element, and the joins come before the reads.
  int results[2] = {-1, -1};
  std::thread a([&] { results[0] = RunWriter(path, 0); });
  std::thread b([&] { results[1] = RunWriter(path, 1); });
  a.join();
  b.join();
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 0);
  ExpectAllWritesPresent(path);
}

// ---------------------------------------------------------------------------
// Damaged files.

/// Opens `path`, which holds damaged bytes, and checks the whole recovery:
/// one stderr line naming both paths, a kept copy with the original bytes
/// (and its -wal/-shm), and a working fresh store with defaults.
void ExpectDamagedFileKept(const TempDir& dir, const std::string& path, const std::string& reasonPart = "") {
  // Has to be read before the store is opened, because opening moves the damaged file away.
  const std::string original = ReadBytes(path);
  const std::string name = fs::path(path).filename().string();
  // Copies already present are remembered so that only the one made by this call counts;
  // KeptNameGetsACounterWhenTaken plants five beforehand.
  const auto before = FilesStartingWith(dir.path(), name + ".damaged-");
  const bool hadWal = fs::exists(path + "-wal");
  const std::string originalWal = hadWal ? ReadBytes(path + "-wal") : "";

  testing::internal::CaptureStderr();
  std::unique_ptr<Preferences> p;
  ASSERT_NO_THROW(p = OpenSqlitePreferences(path));
  const std::string err = testing::internal::GetCapturedStderr();

  std::vector<std::string> kept;
  for (const auto& f : FilesStartingWith(dir.path(), name + ".damaged-")) {
    // The moved -wal and -shm share the kept copy's prefix and would otherwise be counted as
    // further copies.
    const bool side = f.size() > 4 && (f.ends_with("-wal") || f.ends_with("-shm"));
    if (!side && std::find(before.begin(), before.end(), f) == before.end()) kept.push_back(f);
  }
  ASSERT_EQ(kept.size(), 1u) << "stderr: " << err;
  // EXPECT_TRUE rather than EXPECT_EQ: a failure should not print kilobytes.
  EXPECT_TRUE(ReadBytes(kept[0]) == original) << "the kept copy must hold the original bytes";
  if (hadWal) {
    EXPECT_TRUE(fs::exists(kept[0] + "-wal"));
    EXPECT_TRUE(ReadBytes(kept[0] + "-wal") == originalWal);
  }

  // Exactly one line, naming both paths.
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.back(), '\n');
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("wardmatch: preferences file " + path + " is damaged ("), std::string::npos) << err;
  EXPECT_NE(err.find("kept it as " + kept[0] + " and started with defaults"), std::string::npos) << err;
  if (!reasonPart.empty()) {
    EXPECT_NE(err.find(reasonPart), std::string::npos) << err;
  }

  // The fresh store works, starting from defaults.
  EXPECT_FALSE(p->HasKey("best"));
  EXPECT_EQ(p->GetInt("best", 11), 11);
  EXPECT_TRUE(p->RaiseInt("best", 12));
  EXPECT_EQ(p->GetInt("best", 11), 12);
  // Closes the fresh store before the path is opened again, which shows that the replacement is
  // itself a sound, persistent store.
  p.reset();
  EXPECT_EQ(OpenSqlitePreferences(path)->GetInt("best", 0), 12);
}

TEST(PreferencesDamaged, GarbageBytes) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  std::string garbage;
  // A fixed seed gives the same bytes on every run. The top byte is taken because the low bits of
  // such a generator repeat after short periods.
  uint32_t x = 12345;
  for (int i = 0; i < 8192; ++i) {
    x = x * 1103515245u + 12345u;
    garbage.push_back(static_cast<char>(x >> 24));
  }
  WriteBytes(path, garbage);
  ExpectDamagedFileKept(dir, path, "file is not a database");
}

TEST(PreferencesDamaged, ShortTextFile) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  // Nine bytes are less than the 100-byte header of an SQLite database.
  WriteBytes(path, "volume=3\n");
  ExpectDamagedFileKept(dir, path);
}

TEST(PreferencesDamaged, TruncatedStore) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    auto p = OpenSqlitePreferences(path);
    for (int i = 0; i < 2000; ++i) p->SetInt("level." + std::to_string(i), i);
  }
  ASSERT_FALSE(fs::exists(path + "-wal")) << "closing should have checkpointed the WAL";
  const std::string whole = ReadBytes(path);
  // Several pages are needed so that halving the file keeps the header and loses whole pages,
  // which makes this a different case from a file that is no database at all.
  ASSERT_GT(whole.size(), 4096u * 4);
  WriteBytes(path, whole.substr(0, whole.size() / 2));
  ExpectDamagedFileKept(dir, path);
}

TEST(PreferencesDamaged, DamagedFileWithWalAndShmMovesThemAlong) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  WriteBytes(path, std::string(4096, 'x'));
  WriteBytes(path + "-wal", "stale wal bytes");
  WriteBytes(path + "-shm", "stale shm bytes");
  ExpectDamagedFileKept(dir, path);
  const auto kept = FilesStartingWith(dir.path(), "prefs.db.damaged-");
  ASSERT_EQ(kept.size(), 3u);  // sorted: <kept>, <kept>-shm, <kept>-wal
  EXPECT_TRUE(kept[1].ends_with("-shm"));
  // The -shm is only SQLite's scratch index of the -wal and is rebuilt when
  // the file is read, so its bytes are not compared; the -wal is.
  EXPECT_TRUE(kept[2].ends_with("-wal"));
  EXPECT_EQ(ReadBytes(kept[2]), "stale wal bytes");
  // The fresh store may have a -wal of its own, so only the old content is forbidden. The
  // existence test comes first to avoid reading a missing file.
  EXPECT_FALSE(fs::exists(path + "-wal") && ReadBytes(path + "-wal") == "stale wal bytes");
}

TEST(PreferencesDamaged, WrongTableShape) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  // A valid database whose value column is TEXT and whose key is no primary key, so only the check
  // of the table's shape can reject it.
  RawQuery(path, "CREATE TABLE prefs(key TEXT, value TEXT)");
  ExpectDamagedFileKept(dir, path, "wrong shape");
}

TEST(PreferencesDamaged, SomeOtherProgramsDatabase) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  RawQuery(path, "CREATE TABLE photos(id INTEGER PRIMARY KEY, data BLOB)");
  ExpectDamagedFileKept(dir, path, "no preferences table");
}

TEST(PreferencesDamaged, CorruptPageFailsQuickCheck) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    auto p = OpenSqlitePreferences(path);
    for (int i = 0; i < 2000; ++i) p->SetInt("level." + std::to_string(i), i);
  }
  std::string bytes = ReadBytes(path);
  // Guarantees that the overwritten range, bytes 8192 to 12287, lies inside the file.
  ASSERT_GT(bytes.size(), 4096u * 4);
  // Scribble over the third page (a b-tree page), leaving the header intact.
  for (size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
  WriteBytes(path, bytes);
  ExpectDamagedFileKept(dir, path);
}

// Formats a time as the stamp expected in kept names. It must match the store's own format, or the
// planted names would not collide and no counter would be needed. The sixteen characters and their
// terminator fit the buffer.
std::string UtcStamp(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

TEST(PreferencesDamaged, KeptNameGetsACounterWhenTaken) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  // Occupy the plain kept names for this second and the next few, so that
  // the store must pick a counter suffix and leave these alone.
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> taken;
  // Five consecutive seconds are covered because the clock may tick between reading the time here
  // and the store choosing its name.
  for (int s = 0; s < 5; ++s) {
    taken.push_back(path + ".damaged-" + UtcStamp(now + s));
    WriteBytes(taken.back(), "earlier copy");
  }
  WriteBytes(path, "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage");
  ExpectDamagedFileKept(dir, path);
  for (const auto& t : taken) EXPECT_EQ(ReadBytes(t), "earlier copy") << t;
  const auto all = FilesStartingWith(dir.path(), "prefs.db.damaged-");
  ASSERT_EQ(all.size(), taken.size() + 1);
  bool foundCounter = false;
  // The stamp ends in Z, so "Z-2" means that the first alternative name carries the number 2.
  for (const auto& f : all) foundCounter |= f.ends_with("Z-2");
  EXPECT_TRUE(foundCounter);
}

// ---------------------------------------------------------------------------
// No store at all.

void ExpectOpenThrowsNaming(const std::string& path) {
  try {
    OpenSqlitePreferences(path);
    // Reached only when nothing was thrown. An exception of another type is not caught here and
    // fails the test through the framework.
    ADD_FAILURE() << "expected OpenSqlitePreferences(" << path << ") to throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST(PreferencesUnopenable, ParentIsAFile) {
  TempDir dir;
  WriteBytes(dir.File("file"), "not a folder");
  ExpectOpenThrowsNaming(dir.File("file/prefs.db"));
  // The file standing where a folder is needed must come through untouched.
  EXPECT_EQ(ReadBytes(dir.File("file")), "not a folder");
}

TEST(PreferencesUnopenable, PathIsAFolder) {
  TempDir dir;
  fs::create_directory(dir.File("prefs.db"));
  ExpectOpenThrowsNaming(dir.File("prefs.db"));
  EXPECT_TRUE(fs::is_directory(dir.File("prefs.db")));
}

TEST(PreferencesUnopenable, UnwritableFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root can write anywhere";
  TempDir dir;
  const std::string locked = dir.File("locked");
  fs::create_directory(locked);
  // Without write permission the folder can be entered and listed, but nothing can be created in
  // it. The second path below additionally needs a subfolder made there.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  ExpectOpenThrowsNaming(locked + "/prefs.db");
  ExpectOpenThrowsNaming(locked + "/sub/prefs.db");
}

TEST(PreferencesUnopenable, StoreInAFolderThatBecameReadOnly) {
  if (geteuid() == 0) GTEST_SKIP() << "root can write anywhere";
  TempDir dir;
  const std::string folder = dir.File("folder");
  const std::string path = folder + "/prefs.db";
  OpenSqlitePreferences(path)->SetInt("x", 1);
  // The database file stays writable; only creating or renaming entries beside it is now
  // impossible. The intact store must therefore lead to an exception and not be treated as
  // damaged.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  ExpectOpenThrowsNaming(path);
  EXPECT_TRUE(FilesStartingWith(folder, "prefs.db.damaged").empty());
}

TEST(PreferencesUnopenable, ReadOnlyFileIsNotMovedAside) {
  if (geteuid() == 0) GTEST_SKIP() << "root can write anywhere";
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  OpenSqlitePreferences(path)->SetInt("x", 1);
  // The folder is still writable, so moving the file aside would be possible; the last check shows
  // that it did not happen.
  fs::permissions(path, fs::perms::owner_read);
  ExpectOpenThrowsNaming(path);
  EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.db.damaged").empty());
}

TEST(PreferencesUnopenable, AnythingButARegularFileIsRefusedAndNothingAppearsBesideIt) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.db");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // In spite of the variable's name no socket is involved: the link leads to a character device.
  const std::string socketLink = dir.File("to-null.db");
  fs::create_symlink("/dev/null", socketLink);
  struct Case {
    std::string path;
    const char* kind;
  };
  const Case cases[] = {
      {"/dev/null", "character device"},
      {"/dev/zero", "character device"},
      {fifo, "pipe"},
      {socketLink, "character device"},  // a link is judged by what it points at
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Other programs on a shared machine may have left such files beside a
    // device; what counts is that opening the store makes none.
    std::vector<std::string> leftBefore;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
      if (fs::exists(c.path + suffix)) leftBefore.push_back(suffix);
    try {
      OpenSqlitePreferences(c.path);
      ADD_FAILURE() << "a " << c.kind << " must not be taken for a store";
    } catch (const std::runtime_error& e) {
      // For the link this is the path that was passed in, not the device it leads to.
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.kind), std::string::npos) << e.what();
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"})
      if (std::find(leftBefore.begin(), leftBefore.end(), suffix) == leftBefore.end()) {
        EXPECT_FALSE(fs::exists(c.path + suffix)) << suffix;
      }
  }
}

/// Runs in `dir` as the working folder, and goes back afterwards.
class InFolder {
 public:
  // The old folder is saved before the change. The working folder belongs to the whole process, so
  // no other thread may rely on relative paths meanwhile.
  explicit InFolder(const std::string& dir) : back_(fs::current_path()) { fs::current_path(dir); }
  ~InFolder() { fs::current_path(back_); }

 private:
  fs::path back_;
};

TEST(PreferencesSqlite, APathThatLooksLikeAnSqliteUriIsAPlainFileName) {
  // Read as URIs, these would misbehave visibly: mode=memory would leave no file, the unknown vfs
  // would fail to open, and %41 would decode to "A" and create "A.db".
  const char* names[] = {"file:p.db", "file:p.db?mode=memory", "file:p.db?vfs=nonesuch", "file:%41.db"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    // Declared after dir, so it is destroyed first and the process has left the folder before it
    // is removed.
    InFolder in(dir.path());
    // The temporary store closes at once, so no -wal or -shm is left to upset the exact listing
    // below.
    OpenSqlitePreferences(name)->SetInt("x", 7);
    // Exactly the file named, and nothing else (no "file:" folder, no other name).
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(".")) entries.push_back(e.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{name});
    EXPECT_TRUE(fs::is_regular_file(name));
    EXPECT_EQ(OpenSqlitePreferences(name)->GetInt("x", 0), 7);
  }
}

}  // namespace
}  // namespace wm
