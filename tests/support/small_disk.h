#pragma once
// A small filesystem of its own mounted over a folder, to fill it up as a
// full disk is filled. Only a process allowed to mount in a namespace of its
// own gets one (a test's child, run as root or with the right to unshare);
// the browser build's file system has no mounts at all.
#include <string>

namespace wm::test {

/// Mounts a 1 MB filesystem over `dir`, seen by this process alone; false
/// where that cannot be done here (the caller then skips).
bool MountSmallDisk(const std::string& dir);

}  // namespace wm::test
