/*
 * Writes a file under a temporary name that replaces the destination at the end, and tells whether
 * two paths lead to one file. Open, Write and Commit run in that order and share the descriptor,
 * the temporary name and the error; once an error is set, later writes and the rename are skipped.
 * Open and the destructor both go through Abandon, which drops unfinished work.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/quote.h"

namespace wm {

// --- OutputFile ----------------------------------------------------------------

OutputFile::~OutputFile() { Abandon(); }

// Keeps the first reason only, so a failing close in Commit cannot hide the write error that came
// before it.
void OutputFile::Fail(const std::string& reason) {
  if (error_.empty()) error_ = "cannot write " + Escaped(path_) + ": " + reason;
}

bool OutputFile::Open(const std::string& path) {
  Abandon();
  path_ = path;
  error_.clear();
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // Renaming over a folder or a device would fail at the very end, after the whole run.
    Fail(S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
    return false;
  }
  // Shared by all instances, so two files open at once for the same path get different temporary
  // names.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // O_EXCL refuses a name that already exists, such as a leftover part file; the loop then tries
    // the next number.
    fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    if (errno != EEXIST) break;
  }
  // Saved at once, as the calls below may change errno.
  const int err = errno;
  temp_.clear();
  Fail(std::string("cannot create a file beside it: ") + std::strerror(err));
  return false;
}

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed()) return false;
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n < 0 ? std::strerror(errno) : "nothing was written");
      return false;
    }
    // A write may take fewer bytes than asked: if 4 of 10 go out, the loop goes on with the other
    // 6.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool OutputFile::Commit() {
  if (fd_ < 0) {
    if (!failed()) Fail("it was not opened");
    return false;
  }
  // Must come before the rename, or a crash could leave the final name on data that never reached
  // the disk.
  if (!failed() && fsync(fd_) != 0) Fail(std::strerror(errno));
  if (close(fd_) != 0) Fail(std::strerror(errno));
  fd_ = -1;
  if (!failed() && rename(temp_.c_str(), path_.c_str()) != 0) Fail(std::strerror(errno));
  if (failed()) {
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  // The temporary name is gone after the rename; clearing it keeps Abandon from unlinking that
  // path later.
  temp_.clear();
  return true;
}

void OutputFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

// --- IsSameFile -----------------------------------------------------------------

namespace {

struct Identity {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;  // for a file not yet made: its name in the folder dev/ino
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Identity IdentityOf(std::string path) {
  Identity id;
  struct stat st {};
  // Follow a symlink by hand: one that points at a file not yet made would
  // make that file when written.
  for (int hops = 0; hops < 40 && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++hops) {
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) break;
    target.resize(static_cast<size_t>(n));
    // A relative target counts from the link's own folder: /a/b pointing to c becomes /a/c.
    path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
  }
  if (stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    return id;
  }
  id.name = NameOf(path);
  if (stat(FolderOf(path).c_str(), &st) == 0) {
    id.dev = st.st_dev;
    id.ino = st.st_ino;
  } else {
    // Device and inode stay 0 here, so two such paths match only when their text is equal.
    id.name = path;  // not even the folder exists: nothing can be written there anyway
  }
  return id;
}

}  // namespace

bool IsSameFile(const std::string& output, const std::string& existing) {
  const Identity a = IdentityOf(output), b = IdentityOf(existing);
  if (a.exists != b.exists) return false;
  if (a.exists) return a.dev == b.dev && a.ino == b.ino;
  return a.dev == b.dev && a.ino == b.ino && a.name == b.name;
}

}  // namespace wm
