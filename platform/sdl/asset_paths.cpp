#include "platform/sdl/asset_paths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace wm {
namespace {

namespace fs = std::filesystem;

bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool IsComplete(const fs::path& p) { return IsDir(p / "content") && IsDir(p / "art") && IsDir(p / "sounds"); }
bool IsPartial(const fs::path& p) { return IsDir(p / "art") || IsDir(p / "sounds"); }

std::string Clean(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

/// The executable's folder: SDL knows it from the system; argv[0] is the
/// fallback where SDL cannot tell.
fs::path ExecutableDir(const char* argv0) {
  if (char* base = SDL_GetBasePath()) {
    fs::path p(base);
    SDL_free(base);
    return p;
  }
  if (argv0 && *argv0) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(argv0), ec);
    if (!ec) return p.parent_path();
  }
  return {};
}

}  // namespace

std::string FindAssetsDir(const char* argv0) {
  // An explicit override is trusted as long as it is a folder at all: the
  // person who set it knows better than our guesses.
  if (const char* env = std::getenv("WARDMATCH_ASSETS"); env && *env && IsDir(env)) return Clean(env);

  std::vector<fs::path> candidates;
  const fs::path exe = ExecutableDir(argv0);
  if (!exe.empty()) {
    candidates.push_back(exe / ".." / "share" / "wardmatch");
    candidates.push_back(exe / "assets");
  }
  for (const auto& c : candidates)
    if (IsComplete(c)) return Clean(c);
  for (const auto& c : candidates)
    if (IsPartial(c)) return Clean(c);
  return {};
}

std::string FindLocaleDir(const char* argv0) {
  auto holdsCatalogue = [](const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (fs::is_regular_file(it->path() / "LC_MESSAGES" / "wardmatch.mo", ec)) return true;
    return false;
  };
  if (const char* env = std::getenv("WARDMATCH_LOCALE"); env && *env && IsDir(env)) return Clean(env);
  const fs::path exe = ExecutableDir(argv0);
  if (exe.empty()) return {};
  for (const fs::path& c : {exe / ".." / "share" / "locale", exe / "locale"})
    if (holdsCatalogue(c)) return Clean(c);
  return {};
}

DataLocation DefaultPrefsLocation() {
  // The folder names are those SDL's preference folder has always used, so
  // stores made by earlier versions are found where they are.
  const std::string within = "/WardMatch/wardmatch/progress.db";
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return {Clean(xdg) + within, ""};
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return {Clean(fs::path(home) / ".local" / "share") + within, ""};
  return {"", home && *home ? "HOME is not an absolute path" : "HOME is not set"};
}

std::string DefaultRasterCacheDir() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/wardmatch/raster";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.cache/wardmatch/raster";
  return {};
}

}  // namespace wm
