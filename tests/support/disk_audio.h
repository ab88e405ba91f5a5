#pragma once
// What the audio device would play, as SDL's disk driver writes it: a test
// points the driver at a file of its own, opens the real sound service, and
// reads back the mixed samples between two moments it marked.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "tests/support/temp_files.h"

namespace wm::test {

/// Sets an environment variable for the scope and puts the old value back.
class EnvScope {
 public:
  EnvScope(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

/// SDL's disk audio driver aimed at `path` while in scope. The device format
/// is the one the sound service asks for: 16-bit signed stereo.
class DiskAudio {
 public:
  explicit DiskAudio(std::string path)
      : path_(std::move(path)), driver_("SDL_AUDIODRIVER", "disk"), file_("SDL_DISKAUDIOFILE", path_) {}

  /// Bytes written so far: a mark of "now" in the output.
  size_t Mark() const {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path_, ec);
    return ec ? 0 : static_cast<size_t>(n) & ~size_t{3};  // whole stereo frames
  }

  /// The loudest sample (absolute value) written between two marks; `skip`
  /// bytes after `from` are left out (what was mixed while a change was
  /// under way). 0 means silence.
  int Peak(size_t from, size_t to, size_t skip = 0) const {
    const std::string bytes = ReadBytes(path_);
    from += skip;
    to = std::min(to, bytes.size());
    int peak = 0;
    for (size_t i = from; i + 1 < to; i += 2) {
      int16_t s;
      std::memcpy(&s, bytes.data() + i, 2);
      peak = std::max(peak, s < 0 ? -static_cast<int>(s) : static_cast<int>(s));
    }
    return peak;
  }
  /// Samples between two marks that reach full scale (either rail): where
  /// the mix clipped.
  size_t FullScale(size_t from, size_t to) const {
    const std::string bytes = ReadBytes(path_);
    to = std::min(to, bytes.size());
    size_t n = 0;
    for (size_t i = from; i + 1 < to; i += 2) {
      int16_t s;
      std::memcpy(&s, bytes.data() + i, 2);
      if (s == INT16_MAX || s == INT16_MIN) ++n;
    }
    return n;
  }
  /// Root mean square of the samples between two marks, 0 .. 32768.
  double Rms(size_t from, size_t to) const {
    const std::string bytes = ReadBytes(path_);
    to = std::min(to, bytes.size());
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i + 1 < to; i += 2, ++n) {
      int16_t s;
      std::memcpy(&s, bytes.data() + i, 2);
      sum += static_cast<double>(s) * s;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
  }
  const std::string& path() const { return path_; }

  /// One device buffer of the sound service (1024 frames of 4 bytes): what
  /// can already be mixed when a change is made.
  static constexpr size_t kBufferBytes = 1024 * 4;

 private:
  std::string path_;
  EnvScope driver_;
  EnvScope file_;
};

}  // namespace wm::test
