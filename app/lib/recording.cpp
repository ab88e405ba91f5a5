#include "app/lib/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "app/lib/options.h"
#include "app/lib/session.h"
#include "content/content.h"
#include "menus/audio_button.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"
#include "platform/preferences.h"
#include "platform/quote.h"
#include "scenes/scenes.h"
#include "state/guide_progress.h"

namespace wm {

// --- writer ----------------------------------------------------------------

ReplayWriter::ReplayWriter(const std::string& path) {
  if (!out_.Open(path)) throw std::runtime_error(out_.error());
}

void ReplayWriter::Line(const std::string& line) {
  if (closed_) return;
  out_.Write(line + '\n');
}

std::string ReplayWriter::Close() {
  if (closed_) return {};
  closed_ = true;
  return out_.Commit() ? std::string() : out_.error();
}

long InputFrame(const Engine& engine) {
  const long done = static_cast<long>(engine.frameCount());
  return engine.inFrame() ? done : done + 1;
}

// --- ads ---------------------------------------------------------------------

RecordedAds::RecordedAds(Engine& engine, std::unique_ptr<AdsService> inner, ReplayWriter* writer, const Replay* replay)
    : engine_(engine), inner_(std::move(inner)), writer_(writer), replay_(replay) {}

bool RecordedAds::IsReady(const std::string& placement) const {
  if (replay_) {
    // The last answer recorded for this placement up to now; before any, not ready.
    const long now = InputFrame(engine_);
    bool ready = false;
    for (const Replay::AdsReady& a : replay_->adsReady) {
      if (a.frame > now) break;
      if (a.placement == placement) ready = a.ready;
    }
    return ready;
  }
  const bool ready = inner_->IsReady(placement);
  auto it = lastReady_.try_emplace(placement, false).first;  // unasked reads as not ready, as in a replay
  if (it->second != ready) writer_->Line(replay_line::AdsReady(InputFrame(engine_), placement, ready));
  it->second = ready;
  return ready;
}

void RecordedAds::Show(const std::string& placement, std::function<void(ShowResult)> onResult) {
  const long n = ++shows_;
  if (replay_) {
    waiting_[n] = std::move(onResult);
    inner_->Show(placement);  // its own result is not the one the game hears
    return;
  }
  inner_->Show(placement, [this, n, onResult = std::move(onResult)](ShowResult r) {
    writer_->Line(replay_line::AdsShow(InputFrame(engine_), n, r));
    if (onResult) onResult(r);
  });
}

void RecordedAds::Update(float frameTime) {
  inner_->Update(frameTime);
  if (!replay_) return;
  const long now = InputFrame(engine_);
  while (nextResult_ < replay_->adsShows.size() && replay_->adsShows[nextResult_].frame <= now) {
    const Replay::AdsShow& s = replay_->adsShows[nextResult_++];
    const auto it = waiting_.find(s.n);
    if (it == waiting_.end()) continue;  // a Show this run never made: the replay has drifted
    auto callback = std::move(it->second);
    waiting_.erase(it);
    if (callback) callback(s.result);  // may call Show again
  }
}

// --- recorder ----------------------------------------------------------------

Recorder::Recorder(Engine& engine, const std::string& path, const Replay& header) : engine_(&engine), writer_(path) {
  writer_.Line(replay_line::Header(header));
  // Another observer (a test, an invariant checker) keeps seeing the events.
  engine.pointer().onDeliver = [this, before = std::move(engine.pointer().onDeliver)](const PointerEvent& e) {
    if (engine_) writer_.Line(replay_line::Pointer(static_cast<long>(engine_->frameCount()), e));
    if (before) before(e);
  };
}

Recorder::~Recorder() { Finish(); }

void Recorder::FrameTime(long frame, float dt) {
  if (engine_ && dt != kFixedStep) writer_.Line(replay_line::FrameTime(frame, dt));
}

void Recorder::Back(long frame) {
  if (engine_) writer_.Line(replay_line::Back(frame));
}

std::string Recorder::Finish() {
  if (!engine_) return {};
  writer_.Line(replay_line::End(static_cast<long>(engine_->frameCount())));
  engine_ = nullptr;
  return writer_.Close();
}

// --- feed ----------------------------------------------------------------------

float ReplayFeed::FrameTime(long frame) {
  const auto& list = replay_.frameTimes;
  while (nextTime_ < list.size() && list[nextTime_].frame < frame) ++nextTime_;
  return nextTime_ < list.size() && list[nextTime_].frame == frame ? list[nextTime_].dt : kFixedStep;
}

int ReplayFeed::BacksBefore(long frame) {
  int n = 0;
  while (nextBack_ < replay_.backs.size() && replay_.backs[nextBack_] <= frame) {
    n += replay_.backs[nextBack_] == frame ? 1 : 0;
    ++nextBack_;
  }
  return n;
}

void ReplayFeed::FeedPointer(long frame, PointerInput& pointer) {
  pointer.Discard();
  const auto& list = replay_.pointer;
  for (; nextPointer_ < list.size() && list[nextPointer_].frame <= frame; ++nextPointer_) {
    if (list[nextPointer_].frame < frame) continue;
    const PointerEvent& e = list[nextPointer_].event;
    switch (e.kind) {
      case PointerEvent::Kind::Move: pointer.Move(e.position); break;
      case PointerEvent::Kind::Press: pointer.Press(e.position); break;
      case PointerEvent::Kind::Release: pointer.Release(e.position); break;
      case PointerEvent::Kind::TouchEnd: pointer.TouchEnd(e.position); break;
      case PointerEvent::Kind::Leave: pointer.Leave(); break;
      case PointerEvent::Kind::Scroll: pointer.Scroll(e.position, e.scroll); break;
    }
  }
}

// --- starting ------------------------------------------------------------------

namespace {

/// What a path that is not a regular file is, for the message.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

Replay LoadReplayFile(const std::string& path) {
  const std::string name = Escaped(path);
  // Without blocking: opening a pipe would otherwise wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw ReplayError(name + ": cannot open: " + std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) throw ReplayError(name + ": cannot read: " + std::strerror(errno));
  // A device or a pipe may never end (/dev/zero); a recording is a file.
  if (!S_ISREG(st.st_mode)) throw ReplayError(name + ": is " + std::string(KindOf(st.st_mode)) + ", not a replay file");
  const auto tooLarge = [&](unsigned long long bytes) {
    return ReplayError(name + ": is " + std::to_string(bytes) + " bytes; a replay file may have at most " +
                       std::to_string(kMaxReplayBytes) + " (" + std::to_string(kMaxReplayBytes >> 20) + " MB)");
  };
  if (static_cast<unsigned long long>(st.st_size) > kMaxReplayBytes) throw tooLarge(st.st_size);

  ReplayParser parser(path);
  std::string line;  // the line read so far
  std::vector<char> buf(1 << 16);
  size_t total = 0;
  for (;;) {
    const ssize_t n = read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ReplayError(name + ":" + std::to_string(parser.lines() + 1) + ": cannot read: " + std::strerror(errno));
    if (n == 0) break;
    total += static_cast<size_t>(n);
    if (total > kMaxReplayBytes) throw tooLarge(total);  // it grew while being read
    size_t from = 0;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
      if (buf[i] != '\n') continue;
      line.append(buf.data() + from, i - from);
      parser.Line(line);
      line.clear();
      from = i + 1;
    }
    line.append(buf.data() + from, static_cast<size_t>(n) - from);
    // Longer than any line can be: let the parser say so now rather than keep reading it.
    if (line.size() > kMaxReplayLineBytes) parser.Line(line);
  }
  if (!line.empty()) parser.Line(line);
  return parser.Finish();
}

void CheckReplayFits(const Replay& replay, const Content& content, const std::string& contentHash,
                     const std::string& path) {
  const std::string at = Escaped(path) + ":1: ";
  if (replay.version != WM_VERSION)
    throw ReplayError(at + "recorded by version " + Escaped(replay.version) + ", this is version " WM_VERSION
                           "; refusing to replay");
  if (replay.contentHash != contentHash)
    throw ReplayError(at + "recorded on content " + Escaped(replay.contentHash) + ", this content is " + contentHash +
                      "; refusing to replay");
  // Same content, but the header may have been edited: a level it does not
  // have would be played from past the end of its lists.
  if (!replay.hospital) return;
  const auto& hospitals = content.hospitalList;
  const int h = *replay.hospital;
  if (h < 0 || static_cast<size_t>(h) >= hospitals.size())
    throw ReplayError(at + "\"hospital\" " + std::to_string(h) + " is not in the content (it has hospitals 0.." +
                      std::to_string(hospitals.size() - 1) + ")");
  const Hospital& hospital = *hospitals[static_cast<size_t>(h)];
  const int p = replay.patient.value_or(0);
  if (p < 0 || static_cast<size_t>(p) >= hospital.patients.size())
    throw ReplayError(at + "\"patient\" " + std::to_string(p) + " is not in hospital " + std::to_string(h) + " " +
                      Quoted(hospital.name) + " (it has patients 0.." + std::to_string(hospital.patients.size() - 1) +
                      ")");
}

void ApplyReplayOptions(const Replay& replay, Options& options) {
  options.headless = true;
  options.hospital = replay.hospital;
  options.patient = replay.patient;
  options.seed = replay.seed;
  options.ads = replay.ads;
  options.autoplay = replay.autoplay;
  options.levels = replay.levels;
  options.prefsPath.clear();
  options.record.clear();
}

std::unique_ptr<Preferences> ReplayPreferences(const Replay& replay) {
  auto prefs = std::make_unique<MemoryPreferences>();
  for (const auto& [key, value] : replay.prefs) prefs->SetInt(key, value);
  // A recording whose header names no guide topic was made before the game
  // had a guide: none showed, and its gestures expect none.
  for (GuideTopic topic : kGuideTopics)
    if (!prefs->HasKey(GuideKey(topic))) prefs->SetInt(GuideKey(topic), 1);
  return prefs;
}

Replay RecordingHeader(const Options& options, const Content& content, const Preferences& prefs,
                       const std::string& contentHash, const std::array<uint32_t, 4>& randomState) {
  Replay r;
  r.version = WM_VERSION;
  r.contentHash = contentHash;
  r.scene = options.hospital ? kPlayScene : kMainScene;
  // CheckStartLevel has made sure these are indices of the content.
  if (options.hospital) r.hospital = static_cast<int>(*options.hospital);
  if (options.patient) r.patient = static_cast<int>(*options.patient);
  r.seed = options.seed.value_or(0);
  r.randomState = randomState;
  r.ads = options.ads;
  r.autoplay = options.autoplay;
  r.levels = options.levels;
  // Everything the game keeps in the store: it decides what the menus offer.
  auto keep = [&](const std::string& key) {
    if (prefs.HasKey(key)) r.prefs.emplace_back(key, prefs.GetInt(key, 0));
  };
  keep(AudioButton::AUDIO_STATE);
  // Always written, also while absent (0: still to show), so a replay tells
  // a recording with a guide from one made before the game had one.
  for (GuideTopic topic : kGuideTopics) r.prefs.emplace_back(GuideKey(topic), GuideSeen(prefs, topic) ? 1 : 0);
  for (const Hospital* h : content.hospitalList)
    for (const Patient* p : h->patients) keep(h->GetPatientId(p));
  return r;
}

}  // namespace wm
