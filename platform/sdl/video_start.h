#pragma once
// Starting SDL's video ahead of the window, while other start-up work runs
// on another thread.
#include <functional>
#include <string>

namespace wm {

/// What SDL reads when its video starts: the hints for touches and the Back
/// button, and the window class (X11) and app id (Wayland) from `appId`,
/// unless the user set them.
void PrepareVideoStart(const std::string& appId);

/// Finding the display, its screens and input methods is the slowest part of
/// opening a window. This starts SDL's video on the calling (main) thread
/// while `meanwhile` runs on another, and returns when both are done; what
/// `meanwhile` throws is thrown here, with the video stopped again. The
/// window's own start later takes the video over (SDL counts starts), and
/// reports it when it failed: a failure here says nothing. The video stays
/// started until this goes. Without threads (a browser), `meanwhile` only.
class EarlyVideo {
 public:
  EarlyVideo(const std::string& appId, const std::function<void()>& meanwhile);
  ~EarlyVideo();
  EarlyVideo(const EarlyVideo&) = delete;
  EarlyVideo& operator=(const EarlyVideo&) = delete;

  /// SDL's video did start here.
  bool started() const { return started_; }

 private:
  void Stop();
  bool started_ = false;
};

}  // namespace wm
