#include "tools/contact_sheet/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace wm::sheet {

bool HaveXvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t pos = 0;
  while (pos <= dirs.size()) {
    const size_t colon = std::min(dirs.find(':', pos), dirs.size());
    const std::string dir = dirs.substr(pos, colon - pos);
    if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
    pos = colon + 1;
  }
  return false;
}

std::string XServer::Start(int width, int height) {
  Stop();
  int fds[2];
  if (pipe(fds) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::string("cannot start Xvfb: ") + std::strerror(errno);
  }
  if (pid_ == 0) {
    close(fds[0]);
    // A tool stopped short (a test's timeout) takes its server with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Its chatter (fonts it lacks, the keymap) says nothing about the game.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    // -displayfd: the server picks a free display and writes its number there.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  // Up in well under a second on an idle machine; allow for a busy one.
  for (int waited = 0; waited < 20000;) {
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, 250);
    if (ready < 0 && errno == EINTR) continue;
    waited += 250;
    if (ready <= 0) continue;
    char c = 0;
    const ssize_t got = read(fds[0], &c, 1);
    if (got <= 0) break;  // it closed the pipe: gone
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    Stop();
    return "Xvfb did not come up with a " + screen + " screen";
  }
  display_ = ":" + number;
  return "";
}

void XServer::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  display_.clear();
}

}  // namespace wm::sheet
