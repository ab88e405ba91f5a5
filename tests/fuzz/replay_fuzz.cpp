// Fuzzes the replay reader. Every input must read or fail with a
// ReplayError naming the file and the line; a replay that reads must keep
// its promises (frames never go down, the end covers them) and read back the
// same after being written out again with the recorder's line writers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/lib/replay.h"
#include "platform/quote.h"

namespace {

const std::string kName = "fuzz.replay";

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "replay fuzz: %s\n", what.c_str());
  std::abort();
}

/// Whether a message holds raw control characters or bytes that are not UTF-8
/// (outside text must reach it escaped): escaping it again would change more
/// than its backslashes.
bool ShowsRawBytes(std::string_view m) {
  std::string doubled;
  for (char c : m) doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return wm::Escaped(m) != doubled;
}

template <class List>
void CheckOrder(const List& list, long frames, const char* what) {
  long last = 0;
  for (const auto& e : list) {
    if (e.frame < last || e.frame < 1 || e.frame > frames) Finding(std::string(what) + " frames out of order or past the end");
    last = e.frame;
  }
}

/// The replay written out again, one line per event in frame order.
std::string Rewrite(const wm::Replay& r) {
  std::multimap<long, std::string> lines;  // by frame; one kind's order within a frame is kept
  for (const auto& p : r.pointer) lines.emplace(p.frame, wm::replay_line::Pointer(p.frame, p.event));
  for (long f : r.backs) lines.emplace(f, wm::replay_line::Back(f));
  for (const auto& t : r.frameTimes) lines.emplace(t.frame, wm::replay_line::FrameTime(t.frame, t.dt));
  for (const auto& a : r.adsReady) lines.emplace(a.frame, wm::replay_line::AdsReady(a.frame, a.placement, a.ready));
  for (const auto& s : r.adsShows) lines.emplace(s.frame, wm::replay_line::AdsShow(s.frame, s.n, s.result));
  std::string out = wm::replay_line::Header(r) + "\n";
  for (const auto& [frame, line] : lines) out += line + "\n";
  if (r.complete) out += wm::replay_line::End(r.frames) + "\n";
  return out;
}

bool Same(const wm::Replay& a, const wm::Replay& b) {
  auto samePointer = [](const wm::Replay::Pointer& x, const wm::Replay::Pointer& y) {
    return x.frame == y.frame && x.event.kind == y.event.kind && x.event.position.x == y.event.position.x &&
           x.event.position.y == y.event.position.y;
  };
  auto sameTime = [](const wm::Replay::FrameTime& x, const wm::Replay::FrameTime& y) {
    return x.frame == y.frame && x.dt == y.dt;
  };
  auto sameReady = [](const wm::Replay::AdsReady& x, const wm::Replay::AdsReady& y) {
    return x.frame == y.frame && x.placement == y.placement && x.ready == y.ready;
  };
  auto sameShow = [](const wm::Replay::AdsShow& x, const wm::Replay::AdsShow& y) {
    return x.frame == y.frame && x.n == y.n && x.result == y.result;
  };
  auto prefs = [](const wm::Replay& r) {  // a later key wins, as in the store
    std::map<std::string, int32_t> m;
    for (const auto& [k, v] : r.prefs) m[k] = v;
    return m;
  };
  return a.version == b.version && a.contentHash == b.contentHash && a.scene == b.scene && a.hospital == b.hospital &&
         a.patient == b.patient && a.seed == b.seed && a.randomState == b.randomState && a.ads == b.ads &&
         a.autoplay == b.autoplay && a.levels == b.levels && prefs(a) == prefs(b) &&
         std::equal(a.pointer.begin(), a.pointer.end(), b.pointer.begin(), b.pointer.end(), samePointer) &&
         a.backs == b.backs &&
         std::equal(a.frameTimes.begin(), a.frameTimes.end(), b.frameTimes.begin(), b.frameTimes.end(), sameTime) &&
         std::equal(a.adsReady.begin(), a.adsReady.end(), b.adsReady.begin(), b.adsReady.end(), sameReady) &&
         std::equal(a.adsShows.begin(), a.adsShows.end(), b.adsShows.begin(), b.adsShows.end(), sameShow) &&
         a.frames == b.frames && a.complete == b.complete;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  wm::Replay r;
  try {
    r = wm::ParseReplay(text, kName);
  } catch (const wm::ReplayError& e) {
    if (std::string_view(e.what()).substr(0, kName.size() + 1) != kName + ":") Finding("error names no file: " + std::string(e.what()));
    if (ShowsRawBytes(e.what())) Finding("error shows raw bytes: " + wm::Escaped(e.what()));
    return 0;
  }
  CheckOrder(r.pointer, r.frames, "pointer");
  CheckOrder(r.frameTimes, r.frames, "frame time");
  CheckOrder(r.adsReady, r.frames, "ads ready");
  CheckOrder(r.adsShows, r.frames, "ads show");
  if (!std::is_sorted(r.backs.begin(), r.backs.end())) Finding("back frames out of order");
  if (r.hospital.has_value() != r.patient.has_value()) Finding("a level without both hospital and patient");

  const std::string again = Rewrite(r);
  wm::Replay back;
  try {
    back = wm::ParseReplay(again, kName);
  } catch (const wm::ReplayError& e) {
    Finding("the written replay does not read back: " + std::string(e.what()) + "\n" + again);
  }
  if (!Same(r, back)) Finding("the written replay reads back different:\n" + again);
  return 0;
}
