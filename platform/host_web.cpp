#include <emscripten.h>

#include "platform/host.h"

namespace wm {

bool HostOffersQuit() { return false; }

bool HostShowsWindowIcon() { return false; }

void HostStoreCommitted() {
  // The page's store folder is IndexedDB behind an in-memory file system:
  // the page copies it over (wmStoreCommitted in index.html, which also
  // tells the player when the browser refuses to keep it).
  EM_ASM({
    if (Module.wmStoreCommitted) Module.wmStoreCommitted();
  });
}

}  // namespace wm
