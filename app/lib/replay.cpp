/*
 * Turns a replay to text and back, one JSON object per line. A parser takes the lines in file
 * order: the first that is not blank must be the header, each later one is an input tied to a
 * frame, and an end line closes the recording. Every line is checked as it arrives and the first
 * problem throws ReplayError with file name and line number, so a caller gets a Replay only from
 * Finish. The functions in replay_line build the same lines for the recorder. Both directions
 * share the name tables and the format number, so a change to a key or a range has to be made on
 * both sides.
 */
#include "app/lib/replay.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/lib/options.h"
#include "platform/quote.h"
#include "platform/std_compat.h"
#include "scenes/scenes.h"

namespace wm {
namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

// Written by Header and compared for equality in ReadHeader, so raising it makes this build refuse
// every recording made before.
constexpr int kFormat = 1;
constexpr long kMaxFrame = kMaxFrames;
constexpr double kMaxCoordinate = 1e6;     // design units; the screen is 720 x 1280

struct Kind {
  PointerEvent::Kind kind;
  const char* name;
};
// Read both ways: ReadEntry looks up the kind by name, replay_line::Pointer the name by kind. A
// kind without a row here would be written as "move".
constexpr Kind kKinds[] = {
    {PointerEvent::Kind::Move, "move"},       {PointerEvent::Kind::Press, "press"},
    {PointerEvent::Kind::Release, "release"}, {PointerEvent::Kind::TouchEnd, "touchend"},
    {PointerEvent::Kind::Leave, "leave"},     {PointerEvent::Kind::Scroll, "scroll"},
};

struct Result {
  ShowResult result;
  const char* name;
};
// Also read both ways; a result without a row would be written as "failed".
constexpr Result kResults[] = {
    {ShowResult::Failed, "failed"}, {ShowResult::Skipped, "skipped"}, {ShowResult::Finished, "finished"}};

constexpr const char* kAdsModes[] = {"ready", "never", "fail", "skip", "finish"};

/// The line parser: every check names what is wrong in words a person can act on.
class LineReader {
 public:
  // Keeps a reference to the name, not a copy, so the string must outlive the reader.
  // ReplayParser::Line makes one per line from its own member.
  LineReader(const std::string& name, long line) : name_(name), line_(line) {}

  // The reason is used as it stands, so callers pass text taken from the file through Escaped or
  // Quoted first.
  [[noreturn]] void Fail(const std::string& reason) const {
    throw ReplayError(Escaped(name_) + ":" + std::to_string(line_) + ": " + reason);
  }

  json Parse(std::string_view text) const {
    try {
      json j = json::parse(text.begin(), text.end());
      if (!j.is_object()) Fail("expected a JSON object");
      return j;
    } catch (const json::exception& e) {
      std::string what = e.what();
      // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
      if (const size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
      // The parser sees one line at a time; its own line number would only confuse.
      if (const size_t at = what.find("at line 1, column "); at != std::string::npos) what.replace(at, 18, "at column ");
      // It ends with the bytes last read, which may be anything.
      Fail("not JSON: " + Escaped(what));
    }
  }

  // Points into j, so the result lives only as long as j does. A key whose value is null is still
  // found; only an absent key gives nullptr.
  const json* Find(const json& j, const char* key) const {
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }
  const json& Need(const json& j, const char* key) const {
    const json* v = Find(j, key);
    if (!v) Fail(std::string("missing \"") + key + "\"");
    return *v;
  }

  // The unsigned case comes first because the library stores non-negative whole numbers as
  // unsigned, and one above the int64 maximum would turn negative if read as int64. A number
  // written with a decimal point, such as 3.0, is refused.
  int64_t Int(const json& v, const char* key, int64_t lo, int64_t hi) const {
    int64_t out = 0;
    if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) OutOfRange(key, lo, hi);
      out = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
      out = v.get<int64_t>();
    } else {
      Fail(std::string("\"") + key + "\" must be a whole number");
    }
    if (out < lo || out > hi) OutOfRange(key, lo, hi);
    return out;
  }

  // Whole numbers pass too. The finite check is needed beside the range, since NaN compares false
  // with both bounds.
  double Number(const json& v, const char* key, double lo, double hi) const {
    if (!v.is_number()) Fail(std::string("\"") + key + "\" must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
      Fail(std::string("\"") + key + "\" must lie in " + Str(lo) + ".." + Str(hi));
    return d;
  }

  const std::string& String(const json& v, const char* key) const {
    if (!v.is_string()) Fail(std::string("\"") + key + "\" must be a string");
    return v.get_ref<const std::string&>();
  }

  bool Bool(const json& v, const char* key) const {
    if (!v.is_boolean()) Fail(std::string("\"") + key + "\" must be true or false");
    return v.get<bool>();
  }

  // Absent and null both mean none; Header writes null when no start level was asked for. The
  // upper bound only keeps the value small: CheckReplayFits compares it with the levels the
  // content really has.
  std::optional<int> OptionalIndex(const json& j, const char* key) const {
    const json* v = Find(j, key);
    if (!v || v->is_null()) return std::nullopt;
    return static_cast<int>(Int(*v, key, 0, 9999));
  }

 private:
  [[noreturn]] void OutOfRange(const char* key, int64_t lo, int64_t hi) const {
    Fail(std::string("\"") + key + "\" must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
  }
  static std::string Str(double d) { return ShortestDecimal(d); }

  const std::string& name_;
  long line_;
};

// The format is checked before any other field, so a file in another format is refused for that
// and not for a field it happens to lack.
void ReadHeader(const LineReader& in, const json& j, Replay& r) {
  const json* format = in.Find(j, "wardmatch_replay");
  if (!format) in.Fail("not a replay file (the first line has no \"wardmatch_replay\")");
  if (in.Int(*format, "wardmatch_replay", 0, std::numeric_limits<int32_t>::max()) != kFormat)
    in.Fail("replay format " + format->dump() + " is not known to this build (it reads format " +
            std::to_string(kFormat) + ")");
  r.version = in.String(in.Need(j, "version"), "version");
  r.contentHash = in.String(in.Need(j, "content"), "content");
  if (r.version.empty() || r.contentHash.empty()) in.Fail("\"version\" and \"content\" must not be empty");
  r.hospital = in.OptionalIndex(j, "hospital");
  r.patient = in.OptionalIndex(j, "patient");
  if (r.hospital.has_value() != r.patient.has_value()) in.Fail("\"hospital\" and \"patient\" go together");
  r.scene = in.String(in.Need(j, "scene"), "scene");
  if (r.scene != kMainScene && r.scene != kPlayScene) in.Fail("\"scene\" must be MainScene or PlayScene");
  // Refuses both mismatches: PlayScene without a hospital, and MainScene with one.
  if ((r.scene == kPlayScene) != r.hospital.has_value())
    in.Fail("\"scene\" PlayScene starts a level: it needs \"hospital\" and \"patient\", MainScene neither");
  r.seed = static_cast<int32_t>(in.Int(in.Need(j, "seed"), "seed", std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));

  const json& state = in.Need(j, "random");
  if (!state.is_array() || state.size() != 4) in.Fail("\"random\" must be an array of 4 whole numbers");
  // Collects the bits of all four words, so it stays 0 only if each of them is 0.
  uint32_t any = 0;
  for (size_t i = 0; i < 4; ++i) {
    r.randomState[i] = static_cast<uint32_t>(in.Int(state[i], "random", 0, std::numeric_limits<uint32_t>::max()));
    any |= r.randomState[i];
  }
  if (any == 0) in.Fail("\"random\" must not be all zero (the generator would stall)");

  r.ads = in.String(in.Need(j, "ads"), "ads");
  bool known = false;
  for (const char* m : kAdsModes) known = known || r.ads == m;
  if (!known) in.Fail("\"ads\" must be ready, never, fail, skip or finish");
  // This key and "levels" may be absent; the Replay then keeps its default.
  if (const json* v = in.Find(j, "autoplay")) r.autoplay = in.Bool(*v, "autoplay");
  if (const json* v = in.Find(j, "levels")) r.levels = static_cast<int>(in.Int(*v, "levels", 1, kMaxLevels));

  // Without "prefs" the list stays empty, and ReplayPreferences then marks every guide topic as
  // seen.
  if (const json* prefs = in.Find(j, "prefs")) {
    if (!prefs->is_object()) in.Fail("\"prefs\" must be an object of whole numbers");
    for (const auto& [key, value] : prefs->items())
      r.prefs.emplace_back(key, static_cast<int32_t>(in.Int(value, "prefs", std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max())));
  }
}

void ReadEntry(const LineReader& in, const json& j, Replay& r, long& lastFrame) {
  if (const json* end = in.Find(j, "end")) {
    // An "f" beside "end" is refused as well: the end line's number is itself the frame count.
    if (j.size() != 1) in.Fail("the end line holds only \"end\"");
    r.frames = static_cast<long>(in.Int(*end, "end", 0, kMaxFrame));
    if (r.frames < lastFrame) in.Fail("\"end\" is before the last recorded frame " + std::to_string(lastFrame));
    r.complete = true;
    return;
  }
  // Frames count from 1. Equal numbers are fine, as one frame can hold several events, but they
  // may not go down: ReplayFeed and RecordedAds walk these lists forward and never step back.
  const long f = static_cast<long>(in.Int(in.Need(j, "f"), "f", 1, kMaxFrame));
  if (f < lastFrame) in.Fail("frame " + std::to_string(f) + " comes after frame " + std::to_string(lastFrame));
  lastFrame = f;
  // Keeps a length for a recording that breaks off without an end line: if its last entry is at
  // frame 40, frames stays 40 and complete is not set.
  r.frames = f;

  const char* kinds[] = {"p", "k", "dt", "ads"};
  int present = 0;
  // Counts the kinds so that a line with none and a line with two are both refused.
  for (const char* k : kinds) present += in.Find(j, k) ? 1 : 0;
  if (present != 1) in.Fail("expected exactly one of \"p\", \"k\", \"dt\", \"ads\" or \"end\"");

  if (const json* p = in.Find(j, "p")) {
    const std::string& name = in.String(*p, "p");
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
      if (name == k.name) kind = &k;
    if (!kind) in.Fail("unknown pointer event " + Quoted(name) + " (move, press, release, touchend, leave or scroll)");
    const float x = static_cast<float>(in.Number(in.Need(j, "x"), "x", -kMaxCoordinate, kMaxCoordinate));
    const float y = static_cast<float>(in.Number(in.Need(j, "y"), "y", -kMaxCoordinate, kMaxCoordinate));
    // Only a scroll carries how far; recordings from before scrolling have none.
    float dy = 0;
    if (kind->kind == PointerEvent::Kind::Scroll)
      dy = static_cast<float>(in.Number(in.Need(j, "dy"), "dy", -kMaxCoordinate, kMaxCoordinate));
    else if (in.Find(j, "dy"))
      in.Fail("\"dy\" belongs only to a scroll");
    r.pointer.push_back({f, {kind->kind, {x, y}, dy}});
  } else if (const json* k = in.Find(j, "k")) {
    if (const std::string& key = in.String(*k, "k"); key != "back") in.Fail("unknown key " + Quoted(key) + " (only back)");
    // Repeats are kept: two lines for frame 7 make BacksBefore(7) return 2.
    r.backs.push_back(f);
  } else if (const json* dt = in.Find(j, "dt")) {
    const float s = static_cast<float>(in.Number(*dt, "dt", 1e-6, 1.0));
    // Comparing with the last entry is enough because frames never go down.
    if (!r.frameTimes.empty() && r.frameTimes.back().frame == f) in.Fail("a second frame time for one frame");
    r.frameTimes.push_back({f, s});
  } else {
    const std::string& what = in.String(in.Need(j, "ads"), "ads");
    if (what == "ready") {
      r.adsReady.push_back({f, in.String(in.Need(j, "placement"), "placement"), in.Bool(in.Need(j, "value"), "value")});
    } else if (what == "show") {
      // Matches the count RecordedAds::Show keeps, which starts at 1; a replay finds the waiting
      // callback by it.
      const long n = static_cast<long>(in.Int(in.Need(j, "n"), "n", 1, kMaxFrame));
      const std::string& name = in.String(in.Need(j, "result"), "result");
      const Result* result = nullptr;
      for (const Result& res : kResults)
        if (name == res.name) result = &res;
      if (!result) in.Fail("unknown ads result " + Quoted(name) + " (failed, skipped or finished)");
      r.adsShows.push_back({f, n, result->result});
    } else {
      in.Fail("unknown ads answer " + Quoted(what) + " (ready or show)");
    }
  }
}

/// The double nearest the float's shortest decimal form, so the file reads
/// "0.0213" rather than "0.021299999207258224"; falls back to the exact
/// value in the rare case where the short form would not read back as `v`.
double Short(float v) {
  // Casting back to float tests that the replay will get exactly the frame time or position that
  // was recorded.
  const double d = std::strtod(ShortestDecimal(v).c_str(), nullptr);
  return static_cast<float>(d) == v ? d : static_cast<double>(v);
}

}  // namespace

ReplayParser::ReplayParser(std::string name) : name_(std::move(name)) {}

void ReplayParser::Line(std::string_view line) {
  // Blank lines count too, so the number in a message is the one a text editor shows.
  ++lineNo_;
  // Accepts files whose lines end in CR LF.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.find_first_not_of(" \t") == std::string_view::npos) return;
  const LineReader in(name_, lineNo_);
  if (line.size() > kMaxReplayLineBytes)
    in.Fail("the line is " + std::to_string(line.size()) + " bytes long; a replay's lines hold at most " +
            std::to_string(kMaxReplayLineBytes));
  // Blank lines have already returned above, so they may still follow the end line.
  if (r_.complete) in.Fail("nothing may follow the end line");
  const json j = in.Parse(line);
  if (!haveHeader_) {
    ReadHeader(in, j, r_);
    haveHeader_ = true;
  } else {
    ReadEntry(in, j, r_, lastFrame_);
  }
}

// Moves the result out, so call it once, after the last line. A missing end line is no error here;
// complete tells the caller.
Replay ReplayParser::Finish() {
  if (!haveHeader_) throw ReplayError(Escaped(name_) + ":1: empty file, expected a replay header");
  return std::move(r_);
}

Replay ParseReplay(std::string_view text, const std::string& name) {
  ReplayParser parser(name);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    // The last line may lack its newline. For "a\nb" the second search finds none, takes "b" up to
    // the end, and pos becomes 4, past the size of 3.
    if (nl == std::string_view::npos) nl = text.size();
    parser.Line(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return parser.Finish();
}

namespace replay_line {

std::string Header(const Replay& r) {
  // The ordered type keeps keys as inserted, so the format comes first in the file. dump() without
  // an indent gives a single line and escapes newlines inside strings, which a format split at
  // newlines depends on.
  ordered h;
  h["wardmatch_replay"] = kFormat;
  h["version"] = r.version;
  h["content"] = r.contentHash;
  h["scene"] = r.scene;
  h["hospital"] = r.hospital ? ordered(*r.hospital) : ordered(nullptr);
  h["patient"] = r.patient ? ordered(*r.patient) : ordered(nullptr);
  h["seed"] = r.seed;
  h["random"] = r.randomState;
  h["ads"] = r.ads;
  h["autoplay"] = r.autoplay;
  h["levels"] = r.levels;
  // Made an object explicitly: with no entries a plain value would be written as null, which
  // ReadHeader refuses.
  ordered prefs = ordered::object();
  for (const auto& [key, value] : r.prefs) prefs[key] = value;
  h["prefs"] = prefs;
  return h.dump();
}

std::string Pointer(long frame, const PointerEvent& e) {
  const char* name = "move";
  for (const Kind& k : kKinds)
    if (k.kind == e.kind) name = k.name;
  // x and y are written for every kind, a leave included, because ReadEntry demands them on each
  // pointer line.
  ordered line{{"f", frame}, {"p", name}, {"x", Short(e.position.x)}, {"y", Short(e.position.y)}};
  if (e.kind == PointerEvent::Kind::Scroll) line["dy"] = Short(e.scroll);
  return line.dump();
}

std::string Back(long frame) { return ordered{{"f", frame}, {"k", "back"}}.dump(); }

std::string FrameTime(long frame, float dt) { return ordered{{"f", frame}, {"dt", Short(dt)}}.dump(); }

std::string AdsReady(long frame, const std::string& placement, bool ready) {
  return ordered{{"f", frame}, {"ads", "ready"}, {"placement", placement}, {"value", ready}}.dump();
}

std::string AdsShow(long frame, long n, ShowResult result) {
  const char* name = "failed";
  for (const Result& res : kResults)
    if (res.result == result) name = res.name;
  return ordered{{"f", frame}, {"ads", "show"}, {"n", n}, {"result", name}}.dump();
}

std::string End(long frames) { return ordered{{"end", frames}}.dump(); }

}  // namespace replay_line

}  // namespace wm
