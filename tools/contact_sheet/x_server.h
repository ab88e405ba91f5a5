#pragma once
// A virtual X server (Xvfb) of one screen size, started for the shots in a
// real window and stopped with this object. Each size has a server of its
// own, so windows of different sizes never cover one another.
#include <sys/types.h>

#include <string>

namespace wm::sheet {

class XServer {
 public:
  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer() { Stop(); }

  /// Starts Xvfb with one width x height screen on a free display. Returns
  /// "" or what went wrong (Xvfb missing, or it did not come up).
  std::string Start(int width, int height);
  void Stop();
  /// The display to connect to (":N"); empty before Start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

/// Whether an Xvfb program is on the PATH.
bool HaveXvfb();

}  // namespace wm::sheet
