#include "tests/support/small_disk.h"

namespace wm::test {

// Emscripten has neither mount namespaces nor filesystems to mount.
bool MountSmallDisk(const std::string&) { return false; }

}  // namespace wm::test
