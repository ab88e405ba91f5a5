#pragma once
// Links outside the game, opened by the system's web browser.
#include <string>

namespace wm {

/// Hands `url` to the system's opener (SDL_OpenURL: xdg-open on Linux).
/// Returns false when it could not be handed over (no opener to start);
/// true does not promise that a browser shows it, only that the opener took it.
bool OpenInBrowser(const std::string& url);

}  // namespace wm
