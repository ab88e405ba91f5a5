#pragma once
// Files the game writes for the player (recordings, screenshots): written
// beside their place under a temporary name and renamed into it only once
// every byte is on disk, so a failed write (a full disk, an I/O error) never
// leaves a cut file and never destroys the file that was there.
#include <string>
#include <string_view>

namespace wm {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Abandons the file unless it was committed.
  ~OutputFile();

  /// Creates the temporary file "<path>.part-<pid>-<n>" beside `path`.
  /// False, with error() set, when `path` is a folder or a device, or the
  /// temporary file cannot be made.
  bool Open(const std::string& path);
  /// Writes all of `bytes` at once (nothing is buffered: after a crash the
  /// temporary file holds everything written). After a failure it writes
  /// nothing more and returns false.
  bool Write(std::string_view bytes);
  /// Flushes to disk, closes and renames into place. False, with error()
  /// set, if anything failed since Open; the temporary file is removed then
  /// and the destination left as it was.
  bool Commit();
  /// Removes the temporary file; the destination stays as it was.
  void Abandon();

  bool failed() const { return !error_.empty(); }
  /// "cannot write <path>: <reason>", the path escaped for the terminal.
  const std::string& error() const { return error_; }

 private:
  void Fail(const std::string& reason);

  std::string path_, temp_;
  int fd_ = -1;
  std::string error_;
};

/// Whether writing `output` would write the file `existing` names, however
/// the two are spelled: through symlinks (also ones pointing at a file not
/// yet made), "./" and "..", or hard links. Files that exist are compared by
/// device and inode; a file not yet made by its folder's and its own name.
bool IsSameFile(const std::string& output, const std::string& existing);

}  // namespace wm
