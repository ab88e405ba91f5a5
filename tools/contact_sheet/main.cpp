// wardmatch_contact_sheet: plays the game headless to each screen a player
// meets (menus, patient list, a level, a cascade, the hint, the dialogs) at
// several screen sizes, checks every shot shows something and that the
// screens differ, and lays them out on one sheet.
//
// With --window it plays the same way in the game's real window on a
// virtual X server (Xvfb) of each size, and the shots are the whole screen
// as the server shows it: the window as the game opens it, and after F11.
//
// Each shot is played in a child process of its own, a few at once: a
// session keeps process-wide state, and a crash in one shot is then reported
// without ending the others.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/quote.h"
#include "platform/sdl/asset_paths.h"
#include "platform/sdl/font_lookup.h"
#include "tools/contact_sheet/compose.h"
#include "tools/contact_sheet/shots.h"
#include "tools/contact_sheet/x_server.h"

namespace {

namespace fs = std::filesystem;
using namespace wm::sheet;

constexpr const char* kUsage =
    "Usage: wardmatch_contact_sheet --out DIR [--sheet FILE] [--sizes WxH,WxH...] [--only NAME,...] [--jobs N]\n"
    "                               [--window]\n"
    "  Writes DIR/<screen>-<W>x<H>.png for every screen and size, checks them, and with --sheet\n"
    "  lays them out on one picture. Sizes default to 720x1280,1280x720,1920x1080.\n"
    "  --window plays in the game's window on an X server (Xvfb) with a screen of each size and\n"
    "  writes DIR/<screen>-<W>x<H>-window.png and -fullscreen.png, the screen as the server shows it.\n"
    "  Without Xvfb it says SKIPPED and exits with 77.\n";

struct Size {
  int w = 0, h = 0;
  std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

bool ParseSizes(const std::string& text, std::vector<Size>& out) {
  out.clear();
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t comma = std::min(text.find(',', pos), text.size());
    Size s;
    char tail = 0;
    if (std::sscanf(text.substr(pos, comma - pos).c_str(), "%dx%d%c", &s.w, &s.h, &tail) != 2) return false;
    if (s.w < 64 || s.h < 64 || s.w > 8192 || s.h > 8192) return false;
    out.push_back(s);
    pos = comma + 1;
  }
  return !out.empty();
}

std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t comma = std::min(text.find(',', pos), text.size());
    if (comma > pos) out.push_back(text.substr(pos, comma - pos));
    pos = comma + 1;
  }
  return out;
}

struct Job {
  std::string shot;
  Size size;
  std::string png;      // headless: the shot; in a window: the window's
  std::string fullPng;  // in a window: after F11
  std::string display;  // the X server of a window's shot; "" headless
};

/// Runs the jobs in child processes, `parallel` at once, and never two on
/// one X server (their windows would cover each other). Returns the failures.
int RunJobs(const std::vector<Job>& jobs, unsigned parallel, const std::string& assets) {
  std::map<pid_t, const Job*> running;
  std::vector<bool> started(jobs.size(), false);
  size_t left = jobs.size();
  int failures = 0;
  auto serverBusy = [&](const std::string& display) {
    if (display.empty()) return false;
    for (const auto& [pid, job] : running)
      if (job->display == display) return true;
    return false;
  };
  while (left > 0 || !running.empty()) {
    for (size_t i = 0; i < jobs.size() && running.size() < parallel; ++i) {
      const Job& job = jobs[i];
      if (started[i] || serverBusy(job.display)) continue;
      started[i] = true;
      --left;
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid < 0) {
        std::fprintf(stderr, "contact sheet: cannot start a process: %s\n", std::strerror(errno));
        return failures + 1;
      }
      if (pid == 0) {
        std::string failed;
        if (job.display.empty()) {
          failed = TakeShot(job.shot, job.size.w, job.size.h, assets, job.png);
        } else {
          setenv("DISPLAY", job.display.c_str(), 1);
          setenv("SDL_VIDEODRIVER", "x11", 1);
          failed = TakeWindowShots(job.shot, job.display, assets, job.png, job.fullPng);
        }
        if (!failed.empty()) std::fprintf(stderr, "contact sheet: %s at %s: %s\n", job.shot.c_str(), job.size.Name().c_str(), failed.c_str());
        std::fflush(nullptr);
        _exit(failed.empty() ? 0 : 1);
      }
      running[pid] = &job;
    }
    int status = 0;
    const pid_t done = wait(&status);
    if (done < 0) break;
    const auto it = running.find(done);
    if (it == running.end()) continue;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++failures;
      if (!WIFEXITED(status))
        std::fprintf(stderr, "contact sheet: %s at %s ended by signal %d\n", it->second->shot.c_str(),
                     it->second->size.Name().c_str(), WTERMSIG(status));
    }
    running.erase(it);
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir, sheet, only;
  bool inWindow = false;
  std::vector<Size> sizes = {{720, 1280}, {1280, 720}, {1920, 1080}};
  unsigned jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--out" && hasValue) outDir = argv[++i];
    else if (a == "--sheet" && hasValue) sheet = argv[++i];
    else if (a == "--only" && hasValue) only = argv[++i];
    else if (a == "--window") inWindow = true;
    else if (a == "--sizes" && hasValue) {
      if (!ParseSizes(argv[++i], sizes)) {
        std::fprintf(stderr, "contact sheet: --sizes takes WxH,WxH... with sides 64..8192, got %s\n",
                     wm::Quoted(argv[i]).c_str());
        return 2;
      }
    } else if (a == "--jobs" && hasValue) {
      jobs = static_cast<unsigned>(std::clamp(std::atoi(argv[++i]), 1, 64));
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (outDir.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "contact sheet: cannot make %s: %s\n", wm::Quoted(outDir).c_str(), ec.message().c_str());
    return 1;
  }
  const std::string assets = wm::FindAssetsDir(argv[0]);
  const std::vector<std::string> wanted = SplitNames(only);
  std::vector<ShotSpec> shots;
  for (const ShotSpec& s : AllShots())
    if (wanted.empty() || std::find(wanted.begin(), wanted.end(), s.name) != wanted.end()) shots.push_back(s);

  // The shots' files: one per size headless; the window and the fullscreen one in a window.
  struct Column {
    Size size;
    std::string heading, suffix;
  };
  std::vector<Column> columns;
  for (const Size& size : sizes) {
    if (!inWindow) {
      columns.push_back({size, size.Name(), ""});
      continue;
    }
    columns.push_back({size, size.Name() + " window", "-window"});
    columns.push_back({size, size.Name() + " fullscreen", "-fullscreen"});
  }
  auto pngOf = [&](const ShotSpec& s, const Column& c) {
    return outDir + "/" + s.name + "-" + c.size.Name() + c.suffix + ".png";
  };

  std::vector<std::unique_ptr<XServer>> servers;
  if (inWindow) {
    if (!HaveXvfb()) {
      std::puts("SKIPPED: Xvfb is not installed (apt-get install xvfb)");
      return 77;
    }
    for (const Size& size : sizes) {
      servers.push_back(std::make_unique<XServer>());
      if (const std::string failed = servers.back()->Start(size.w, size.h); !failed.empty()) {
        std::fprintf(stderr, "contact sheet: %s\n", failed.c_str());
        return 1;
      }
    }
  }
  std::vector<Job> work;
  for (const ShotSpec& s : shots)
    for (size_t i = 0; i < sizes.size(); ++i) {
      if (inWindow)
        work.push_back({s.name, sizes[i], pngOf(s, columns[2 * i]), pngOf(s, columns[2 * i + 1]), servers[i]->display()});
      else work.push_back({s.name, sizes[i], pngOf(s, columns[i]), "", ""});
    }
  // A shot that fails leaves no file behind from an earlier run to be taken for its own.
  for (const Job& job : work) {
    fs::remove(job.png, ec);
    if (!job.fullPng.empty()) fs::remove(job.fullPng, ec);
  }
  int failures = RunJobs(work, jobs, assets);
  servers.clear();

  // Every shot shows something, and no two screens in one column look the same.
  for (const Column& c : columns) {
    std::map<unsigned long long, std::string> seen;
    for (const ShotSpec& s : shots) {
      const std::string png = pngOf(s, c);
      if (!fs::exists(png)) continue;
      if (const std::string bad = CheckShot(png, c.size.w, c.size.h); !bad.empty()) {
        std::fprintf(stderr, "contact sheet: %s: %s\n", png.c_str(), bad.c_str());
        ++failures;
        continue;
      }
      const auto [it, fresh] = seen.emplace(PixelDigest(png), s.name);
      if (!fresh) {
        std::fprintf(stderr, "contact sheet: %s at %s looks exactly like %s\n", s.name.c_str(), c.heading.c_str(),
                     it->second.c_str());
        ++failures;
      }
    }
  }
  if (!sheet.empty()) {
    std::vector<std::string> headings;
    for (const Column& c : columns) headings.push_back(c.heading);
    std::vector<SheetRow> rows;
    for (const ShotSpec& s : shots) {
      SheetRow row{s.label, {}};
      for (const Column& c : columns) row.pngs.push_back(pngOf(s, c));
      rows.push_back(row);
    }
    // Six columns of whole screens: smaller cells keep the sheet's width readable.
    const int cellHeight = inWindow ? 270 : 360;
    if (const std::string failed = ComposeSheet(headings, rows, wm::FindFonts(assets).regular, cellHeight, sheet);
        !failed.empty()) {
      std::fprintf(stderr, "contact sheet: %s\n", failed.c_str());
      ++failures;
    }
  }
  if (failures > 0) std::fprintf(stderr, "contact sheet: %d problem(s)\n", failures);
  return failures > 0 ? 1 : 0;
}
