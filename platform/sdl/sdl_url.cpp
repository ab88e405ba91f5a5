#include "platform/sdl/sdl_url.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace wm {
namespace {

#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
constexpr bool kOpensWithXdgOpen = true;  // SDL_OpenURL starts xdg-open from PATH
#else
constexpr bool kOpensWithXdgOpen = false;
#endif

/// Whether `program` is an executable file in a folder of PATH.
bool OnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  const std::string_view list(path);
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    std::string dir(list.substr(start, end - start));
    if (dir.empty()) dir.push_back('.');  // an empty entry is the working folder (not = ".": GCC 12 -Wrestrict)
    const std::string file = dir + "/" + std::string(program);
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool OpenInBrowser(const std::string& url) {
  // SDL starts xdg-open in a process it does not wait for and reports success
  // even when there is no xdg-open to start, so look for it first.
  if (kOpensWithXdgOpen && !OnPath("xdg-open")) {
    std::fprintf(stderr, "wardmatch: no web browser opened %s (no xdg-open on PATH)\n", url.c_str());
    return false;
  }
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  std::fprintf(stderr, "wardmatch: no web browser opened %s (%s)\n", url.c_str(), SDL_GetError());
  return false;
}

}  // namespace wm
