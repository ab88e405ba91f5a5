#include "tests/support/small_disk.h"

#include <sched.h>
#include <sys/mount.h>

namespace wm::test {

bool MountSmallDisk(const std::string& dir) {
  // Private mounts first, so that the new one stays inside this namespace.
  return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") == 0;
}

}  // namespace wm::test
