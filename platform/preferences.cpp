#include "platform/preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace wm {

// ---------------------------------------------------------------------------
// MemoryPreferences

namespace {
template <class Entries>
auto FindEntry(Entries& entries, const std::string& key) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
}
}  // namespace

int32_t MemoryPreferences::GetInt(const std::string& key, int32_t defaultValue) const {
  auto it = FindEntry(entries_, key);
  return it == entries_.end() ? defaultValue : it->second;
}

void MemoryPreferences::SetInt(const std::string& key, int32_t value) {
  auto it = FindEntry(entries_, key);
  if (it == entries_.end()) {
    entries_.emplace_back(key, value);
  } else {
    it->second = value;
  }
}

bool MemoryPreferences::RaiseInt(const std::string& key, int32_t value, int32_t absentValue) {
  auto it = FindEntry(entries_, key);
  const int32_t current = it == entries_.end() ? absentValue : it->second;
  if (value <= current) return false;
  if (it == entries_.end()) {
    entries_.emplace_back(key, value);
  } else {
    it->second = value;
  }
  return true;
}

bool MemoryPreferences::HasKey(const std::string& key) const { return FindEntry(entries_, key) != entries_.end(); }

// ---------------------------------------------------------------------------
// The SQLite store

namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kTable = "prefs";

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

/// Resets a cached statement and clears its bindings when the scope ends, so
/// that it never keeps a read transaction open or points at a dead string.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
  ~StatementUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

/// SQLite's message for the last failure on `db`, on one line. The OS error
/// is added only for I/O errors: after other failures the errno SQLite keeps
/// may come from an unrelated, expected miss (such as probing for a journal).
std::string Reason(sqlite3* db) {
  if (!db) return "out of memory";
  std::string reason = sqlite3_errmsg(db);
  const int sys = sqlite3_system_errno(db);
  if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR && sys != 0) {
    reason += std::string(" (") + std::strerror(sys) + ")";
  }
  std::replace(reason.begin(), reason.end(), '\n', ' ');
  std::replace(reason.begin(), reason.end(), '\r', ' ');
  return reason;
}

/// Why a file and its -wal/-shm cannot be opened for writing, in plain words,
/// or "" when plain permission checks find nothing wrong.
std::string AccessProblem(const std::string& path) {
  const fs::path p(path);
  const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
  if (access(path.c_str(), F_OK) == 0) {
    if (access(path.c_str(), R_OK | W_OK) != 0)
      return std::string("the file is not writable (") + std::strerror(errno) + ")";
  }
  // The folder must take new files: the store itself, its -wal and its -shm.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return "the folder " + folder + " is not writable (" + std::strerror(errno) + ")";
  }
  return "";
}

/// SQLite's message, replaced by a plainer one when the cause is permissions.
std::string Explain(const std::string& path, int rc, const std::string& message) {
  switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: {
      const std::string problem = AccessProblem(path);
      if (!problem.empty()) return problem;
      break;
    }
    default:
      break;
  }
  return message;
}

StoreFault FaultOfCode(int code, int sys) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StoreFault::busy;
    case SQLITE_FULL:
      return StoreFault::full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return StoreFault::readOnly;
    case SQLITE_IOERR:
      if (sys == ENOSPC || sys == EDQUOT || sys == EFBIG) return StoreFault::full;
      if (sys == EROFS || sys == EACCES || sys == EPERM) return StoreFault::readOnly;
      return StoreFault::io;
    default:
      return StoreFault::other;
  }
}

StoreFault FaultOf(sqlite3* db) {
  if (!db) return StoreFault::other;
  return FaultOfCode(sqlite3_extended_errcode(db), sqlite3_system_errno(db));
}

/// The name SQLite is given for `path`: a relative path gets "./" in front,
/// so that a file named "file:…" is never read as an SQLite URI (Debian's
/// SQLite reads URIs in every open).
std::string PlainName(const std::string& path) { return path.front() == '/' ? path : "./" + path; }

[[noreturn]] void ThrowOpen(const std::string& path, const std::string& reason, StoreFault fault = StoreFault::other) {
  throw PreferencesError("cannot open preferences file " + path + ": " + reason, fault);
}

/// Error codes that mean "the bytes on disk are not a readable store", as
/// opposed to "the store cannot be reached right now" (locks, permissions,
/// I/O), which must never lead to moving a file aside.
bool IsDamageCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // Only seen from fixed, valid SQL: "malformed schema", "unsupported file format".
      return true;
    default:
      return false;
  }
}

/// Thrown inside the inspection when the file is damaged; carries the reason.
struct Damaged {
  std::string reason;
};

/// A failed SQLite call while opening, with SQLite's message taken at once
/// (later calls on the connection, such as a ROLLBACK, would replace it).
struct SqliteError {
  int rc;
  std::string message;
};

SqliteError LastError(sqlite3* db, int rc) { return SqliteError{rc, Reason(db)}; }

Statement Prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
  sqlite3_stmt* s = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &s, nullptr);
  Statement owned(s);
  if (rc != SQLITE_OK) throw LastError(db, rc);
  return owned;
}

/// Runs `sql` (one statement) during opening and returns its rows' first
/// column as text.
std::vector<std::string> QueryText(sqlite3* db, const char* sql, const char* param = nullptr) {
  Statement s = Prepare(db, sql);
  if (param && sqlite3_bind_text(s.get(), 1, param, -1, SQLITE_STATIC) != SQLITE_OK) {
    throw LastError(db, sqlite3_extended_errcode(db));
  }
  std::vector<std::string> rows;
  for (;;) {
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) throw LastError(db, rc);
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  return rows;
}

bool EqualsNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

/// The first line of a quick_check report that names a problem, such as
/// "Page 3: btreeInitPage() returns error code 11" (the report begins with
/// a "*** in database main ***" heading line).
std::string FirstProblem(const std::string& report) {
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(start, end - start);
    if (!line.empty() && line.rfind("***", 0) != 0) return line;
    start = end + 1;
  }
  return "failed";
}

/// Checks that the database is intact and that it is (or can become) a
/// preferences store. Throws Damaged with a reason when it is not; throws
/// SqliteError for failures that say nothing about the file. Returns whether
/// the preferences table exists already.
bool Inspect(sqlite3* db) {
  // One read transaction, so that every query sees the same snapshot: another
  // copy of the game may be creating the table at this very moment.
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw LastError(db, sqlite3_extended_errcode(db));
  struct EndRead {
    sqlite3* db;
    ~EndRead() {
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  } endRead{db};
  try {
    const std::vector<std::string> check = QueryText(db, "PRAGMA quick_check(1)");
    if (check.size() != 1 || check[0] != "ok") {
      throw Damaged{"quick_check: " + (check.empty() ? std::string("no result") : FirstProblem(check[0]))};
    }
    const std::vector<std::string> types = QueryText(db, "SELECT type FROM sqlite_master WHERE name = ?1", kTable);
    if (types.empty()) {
      // A brand-new or empty file holds nothing yet; anything else is some
      // other program's database, which is not ours to add a table to.
      const std::vector<std::string> all = QueryText(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
      if (!all.empty()) throw Damaged{"it holds other tables (" + all[0] + ") and no preferences table"};
      return false;
    }
    if (types[0] != "table") throw Damaged{"the preferences table is a " + types[0]};

    Statement info = Prepare(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid");
    sqlite3_bind_text(info.get(), 1, kTable, -1, SQLITE_STATIC);
    struct Column {
      std::string name, type;
      int notNull, pk;
    };
    std::vector<Column> columns;
    for (;;) {
      const int rc = sqlite3_step(info.get());
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throw LastError(db, rc);
      auto text = [&](int i) {
        const unsigned char* t = sqlite3_column_text(info.get(), i);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
      };
      columns.push_back({text(0), text(1), sqlite3_column_int(info.get(), 2), sqlite3_column_int(info.get(), 3)});
    }
    const bool shapeOk = columns.size() == 2 && columns[0].name == "key" && EqualsNoCase(columns[0].type, "TEXT") &&
                         columns[0].pk == 1 && columns[1].name == "value" && EqualsNoCase(columns[1].type, "INTEGER") &&
                         columns[1].notNull == 1 && columns[1].pk == 0;
    if (!shapeOk) throw Damaged{"the preferences table has the wrong shape"};
  } catch (const SqliteError& e) {
    if (IsDamageCode(e.rc)) throw Damaged{e.message};
    throw;
  }
  return true;
}

/// Opens a connection; `path` may not exist yet (it is then created empty).
Connection OpenConnection(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(PlainName(path).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) ThrowOpen(path, Explain(path, rc, Reason(db.get())), FaultOfCode(rc, 0));
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // Until the file has passed inspection, closing must not checkpoint into it:
  // a damaged file is kept exactly as it was found.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    const std::string problem = AccessProblem(path);
    ThrowOpen(path, problem.empty() ? "SQLite opened it read-only" : problem, StoreFault::readOnly);
  }
  return db;
}

void Exec(sqlite3* db, const std::string& path, const char* sql, const char* what) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    const int code = sqlite3_extended_errcode(db);
    ThrowOpen(path, std::string(what) + ": " + Explain(path, code, reason), FaultOfCode(code, 0));
  }
}

/// Sets the journal and sync modes and makes sure the table exists. The file
/// has passed inspection already.
void Configure(sqlite3* db, const std::string& path, bool hasTable) {
  // Switching a new file to WAL needs the exclusive lock, and SQLite answers
  // SQLITE_BUSY at once, without the busy handler, when another copy of the
  // game is in the middle of the same switch: wait for it here instead.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    std::string mode = "?";
    int rc = SQLITE_OK;
    std::string message;
    try {
      const std::vector<std::string> rows = QueryText(db, "PRAGMA journal_mode=WAL");
      if (!rows.empty()) mode = rows[0];
    } catch (const SqliteError& e) {
      rc = e.rc;
      message = e.message;
    }
    if (rc == SQLITE_OK && EqualsNoCase(mode, "wal")) break;
    const bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    if (!busy || std::chrono::steady_clock::now() >= deadline) {
      ThrowOpen(path, "cannot switch to the WAL journal: " + (rc == SQLITE_OK ? "it stays " + mode : message));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Exec(db, path, "PRAGMA synchronous=FULL", "cannot set synchronous=FULL");
  // BEGIN IMMEDIATE also proves that this connection can take the write lock.
  // A store that has its table already and whose lock another program holds
  // (a second copy of the game in a long write, a tool) opens all the same:
  // the game can be played, and its saves wait or are kept until they work.
  char* message = nullptr;
  const int rc = sqlite3_exec(db,
                              "BEGIN IMMEDIATE;"
                              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                              "COMMIT;",
                              nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    const int code = sqlite3_extended_errcode(db);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    const bool busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    if (!(busy && hasTable))
      ThrowOpen(path, "cannot create the preferences table: " + Explain(path, code, reason), FaultOfCode(code, 0));
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

/// rename() that fails with EEXIST instead of replacing an existing target.
int RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
#endif
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from.c_str(), to.c_str());
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

/// Moves the damaged file (and its -wal and -shm) to a fresh kept name and
/// returns that name.
std::string MoveAside(const std::string& path) {
  const std::string base = path + ".damaged-" + UtcStamp();
  std::string kept;
  for (int n = 1;; ++n) {
    kept = n == 1 ? base : base + "-" + std::to_string(n);
    if (RenameNoReplace(path, kept) == 0) break;
    if (errno != EEXIST || n >= 1000) {
      ThrowOpen(path, "it is damaged and cannot be moved aside to " + kept + ": " + std::strerror(errno));
    }
  }
  // A stale -wal beside the fresh store must not survive: it belongs to the
  // kept copy and goes with it.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string from = path + suffix;
    if (!Exists(from)) continue;
    if (RenameNoReplace(from, kept + suffix) != 0) {
      ThrowOpen(path, "it is damaged and was moved aside to " + kept + ", but its " + suffix +
                          " file cannot follow: " + std::strerror(errno));
    }
  }
  return kept;
}

bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b;
  return stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class SqlitePreferences final : public SqliteStore {
 public:
  SqlitePreferences(std::string path, Connection db) : path_(std::move(path)), db_(std::move(db)) {
    haveOpened_ = stat(path_.c_str(), &opened_) == 0;
    try {
      get_ = Prepare(db_.get(), "SELECT value FROM prefs WHERE key = ?1", SQLITE_PREPARE_PERSISTENT);
      set_ = Prepare(db_.get(),
                     "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     SQLITE_PREPARE_PERSISTENT);
      begin_ = Prepare(db_.get(), "BEGIN IMMEDIATE", SQLITE_PREPARE_PERSISTENT);
      commit_ = Prepare(db_.get(), "COMMIT", SQLITE_PREPARE_PERSISTENT);
      rollback_ = Prepare(db_.get(), "ROLLBACK", SQLITE_PREPARE_PERSISTENT);
      all_ = Prepare(db_.get(), "SELECT key, value FROM prefs ORDER BY key", SQLITE_PREPARE_PERSISTENT);
    } catch (const SqliteError& e) {
      ThrowOpen(path_, "cannot prepare statements: " + e.message);
    }
  }

  int32_t GetInt(const std::string& key, int32_t defaultValue) const override {
    return Read(key).value_or(defaultValue);
  }

  void SetInt(const std::string& key, int32_t value) override { Write(key, value); }

  bool RaiseInt(const std::string& key, int32_t value, int32_t absentValue) override {
    Step(begin_.get(), "begin a transaction");
    try {
      const bool raise = value > Read(key).value_or(absentValue);
      if (raise) Write(key, value);
      Step(commit_.get(), "commit");
      return raise;
    } catch (...) {
      if (!sqlite3_get_autocommit(db_.get())) {
        StatementUse use(rollback_.get());
        sqlite3_step(rollback_.get());
      }
      throw;
    }
  }

  bool HasKey(const std::string& key) const override { return Read(key).has_value(); }

  std::optional<int32_t> Find(const std::string& key) const override { return Read(key); }

  std::vector<std::pair<std::string, int32_t>> Entries() const override {
    StatementUse use(all_.get());
    std::vector<std::pair<std::string, int32_t>> entries;
    for (;;) {
      const int rc = sqlite3_step(use.get());
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Fail("read");
      const unsigned char* key = sqlite3_column_text(use.get(), 0);
      const int bytes = sqlite3_column_bytes(use.get(), 0);
      entries.emplace_back(std::string(key ? reinterpret_cast<const char*>(key) : "", static_cast<size_t>(bytes)),
                           Narrow(sqlite3_column_int64(use.get(), 1)));
    }
    return entries;
  }

  FileState CheckFile() const override {
    struct stat now;
    if (stat(path_.c_str(), &now) != 0) return errno == ENOENT || errno == ENOTDIR ? FileState::gone : FileState::same;
    if (!haveOpened_) return FileState::same;
    return now.st_dev == opened_.st_dev && now.st_ino == opened_.st_ino ? FileState::same : FileState::replaced;
  }

  void LetGo() override { sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

  void SetBusyTimeout(int milliseconds) override { sqlite3_busy_timeout(db_.get(), milliseconds); }

  const std::string& path() const override { return path_; }

 private:
  [[noreturn]] void Fail(const char* what) const {
    throw PreferencesError("preferences file " + path_ + ": cannot " + what + ": " + Reason(db_.get()),
                           FaultOf(db_.get()));
  }

  // Only this code writes the file, but clamp rather than wrap should some
  // other tool have stored a 64-bit number.
  static int32_t Narrow(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  }

  void BindKey(sqlite3_stmt* s, const std::string& key) const {
    if (key.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK) {
      Fail("bind a key");
    }
  }

  std::optional<int32_t> Read(const std::string& key) const {
    StatementUse use(get_.get());
    BindKey(use.get(), key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) Fail("read");
    return Narrow(sqlite3_column_int64(use.get(), 0));
  }

  void Write(const std::string& key, int32_t value) {
    StatementUse use(set_.get());
    BindKey(use.get(), key);
    if (sqlite3_bind_int64(use.get(), 2, value) != SQLITE_OK) Fail("bind a value");
    if (sqlite3_step(use.get()) != SQLITE_DONE) Fail("write");
  }

  void Step(sqlite3_stmt* s, const char* what) {
    StatementUse use(s);
    if (sqlite3_step(s) != SQLITE_DONE) Fail(what);
  }

  std::string path_;
  struct stat opened_ {};
  bool haveOpened_ = false;
  Connection db_;  // Declared before the statements so that it is closed after them.
  Statement get_, set_, begin_, commit_, rollback_, all_;
};

/// What kind of thing `st` describes, for a refusal.
const char* KindOf(const struct stat& st) {
  if (S_ISCHR(st.st_mode)) return "a character device";
  if (S_ISBLK(st.st_mode)) return "a block device";
  if (S_ISFIFO(st.st_mode)) return "a pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISDIR(st.st_mode)) return "a folder";
  return "not a regular file";
}

}  // namespace

std::unique_ptr<Preferences> OpenSqlitePreferences(const std::string& path) { return OpenSqliteStore(path); }

std::unique_ptr<SqliteStore> OpenSqliteStore(const std::string& path) {
  if (path.empty()) throw std::runtime_error("cannot open preferences file: the path is empty");
  // Only a regular file (or none yet) is a store: SQLite would otherwise
  // write its journal beside a device and read or write the device itself.
  if (struct stat st; stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) ThrowOpen(path, "it is a folder");
    if (!S_ISREG(st.st_mode)) ThrowOpen(path, std::string("it is ") + KindOf(st) + ", not a regular file");
  } else if (errno != ENOENT && errno != ENOTDIR) {
    ThrowOpen(path, std::strerror(errno));
  }
  const fs::path p(path);
  if (p.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    if (ec) ThrowOpen(path, "cannot create the folder " + p.parent_path().string() + ": " + ec.message());
  }

  // A second round only happens after a damaged file was moved aside (or when
  // another copy of the game replaced it meanwhile); a third would mean the
  // fresh file is damaged at once, which no retry can fix.
  for (int attempt = 0; attempt < 3; ++attempt) {
    Connection db = OpenConnection(path);
    struct stat inspected {};
    const bool haveStat = stat(path.c_str(), &inspected) == 0;
    std::string damage;
    bool hasTable = false;
    try {
      hasTable = Inspect(db.get());
    } catch (const Damaged& d) {
      damage = d.reason;
    } catch (const SqliteError& e) {
      ThrowOpen(path, Explain(path, e.rc, e.message), FaultOfCode(e.rc, 0));
    }
    if (damage.empty()) {
      Configure(db.get(), path, hasTable);
      return std::make_unique<SqlitePreferences>(path, std::move(db));
    }
    db.reset();
    // If another copy of the game has already moved the file aside and made a
    // fresh one, that fresh one is not ours to move: look again.
    if (!haveStat || !SameFile(inspected, path)) continue;
    const std::string kept = MoveAside(path);
    std::replace(damage.begin(), damage.end(), '\n', ' ');
    std::replace(damage.begin(), damage.end(), '\r', ' ');
    const std::string line = "wardmatch: preferences file " + path + " is damaged (" + damage + "); kept it as " +
                             kept + " and started with defaults\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
  ThrowOpen(path, "a fresh store could not be made");
}

}  // namespace wm
