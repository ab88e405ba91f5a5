#include "platform/host.h"

namespace wm {

bool HostOffersQuit() { return true; }

bool HostShowsWindowIcon() { return true; }

// SQLite has synced the commit to the disk itself (synchronous FULL).
void HostStoreCommitted() {}

}  // namespace wm
