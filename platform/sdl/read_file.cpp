#include "platform/sdl/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace wm {

namespace {
constexpr off_t kMaxAssetFileBytes = off_t{256} << 20;  // art and fonts larger than this are not ours
}

bool ReadAssetFile(const std::string& path, std::vector<char>& out) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxAssetFileBytes;
  if (ok) out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (ok && got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;  // an error, or the file shrank under us
    else got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

}  // namespace wm
