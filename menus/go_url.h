#pragma once
// A button that opens a web page outside the game.
#include <functional>
#include <string>

#include "platform/component.h"

namespace wm {

/// What actually opens a link, returning whether it could; a window sets it
/// (SDL_OpenURL). Unset (headless runs, replays): links go nowhere, silently.
void SetUrlOpener(std::function<bool(const std::string& url)> opener);
bool HasUrlOpener();
/// Hands `url` to the opener when it is an http:// or https:// address with a
/// host; anything else (file:, javascript:, custom schemes, empty) is refused.
/// Returns whether the link was handed over and the opener took it.
bool OpenUrl(const std::string& url);
/// The scheme test on its own.
bool IsWebUrl(const std::string& url);

class GoURL : public Component {
 public:
  WM_COMPONENT(GoURL)
  std::string url;  // the page to open; only http:// and https:// addresses are opened

  /// Bound to the button's press. Where an opener is set but cannot open the
  /// link (no browser), the player is told on screen.
  void OpenURL();

  std::span<const Operation> Operations() const override;
};

}  // namespace wm
