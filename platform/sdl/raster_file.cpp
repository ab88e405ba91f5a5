#include "platform/sdl/raster_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/hash.h"

namespace wm {
namespace {

constexpr char kMagic[4] = {'W', 'M', 'R', 'C'};
constexpr char kLayout[4] = {'R', 'G', 'B', 'A'};

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}
uint64_t GetU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

/// A 64-bit checksum that takes eight bytes a step: a big background is
/// some megabytes, and reading it back must stay a matter of milliseconds.
/// It catches damage and stale files, not a forger; the size checks alone
/// keep a forged file from doing harm.
class Checksum {
 public:
  /// Bytes may come in pieces of any size (a row at a time): the sum is that of the whole.
  void Add(const uint8_t* p, size_t n) {
    size_t i = 0;
    while (fill_ != 0 && i < n) Put(p[i++]);
    for (; i + 8 <= n; i += 8) Mix(GetU64(p + i));
    while (i < n) Put(p[i++]);
    total_ += n;
  }
  uint64_t value() const {
    Checksum c = *this;
    if (c.fill_ != 0) c.Mix(c.word_);
    c.Mix(total_);
    uint64_t h = c.h_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  }

 private:
  void Put(uint8_t b) {
    word_ |= static_cast<uint64_t>(b) << (8 * fill_);
    if (++fill_ == 8) {
      Mix(word_);
      word_ = 0;
      fill_ = 0;
    }
  }
  void Mix(uint64_t w) {
    h_ ^= w;
    h_ *= 0x9e3779b97f4a7c15ull;
    h_ ^= h_ >> 31;
  }
  uint64_t h_ = 0x6a09e667f3bcc909ull;
  uint64_t word_ = 0;  // bytes of a word not yet complete
  unsigned fill_ = 0;  // how many
  uint64_t total_ = 0;
};

bool SizeAllowed(uint64_t w, uint64_t h) {
  return w >= 1 && h >= 1 && w <= static_cast<uint64_t>(kRasterFileMaxWidth) &&
         h <= static_cast<uint64_t>(kRasterFileMaxHeight);
}

/// The header with everything but the checksum filled in.
void FillHeader(uint8_t* hdr, uint32_t w, uint32_t h) {
  std::memcpy(hdr, kMagic, 4);
  PutU32(hdr + 4, kRasterFileVersion);
  std::memcpy(hdr + 8, kLayout, 4);
  PutU32(hdr + 12, w);
  PutU32(hdr + 16, h);
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

/// Reads exactly `n` bytes; false on an error or an early end.
bool ReadAll(int fd, uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t k = ::read(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

bool Fail(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  /// Closes now and tells whether the close went well (a write may only fail there).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

bool WriteRasterFile(const std::string& path, int width, int height, const uint8_t* rows, size_t pitch) {
  if (!rows || width < 1 || height < 1 || !SizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
    return false;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (pitch < rowBytes) return false;
  uint8_t hdr[kRasterFileHeaderBytes] = {};
  FillHeader(hdr, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  Checksum sum;
  sum.Add(hdr + 4, 16);
  for (int y = 0; y < height; ++y) sum.Add(rows + static_cast<size_t>(y) * pitch, rowBytes);
  PutU64(hdr + 20, sum.value());

  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // A name of its own per writer, so two copies of the game never share a half-written file.
  static std::atomic<unsigned> serial{0};
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  bool ok;
  {
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0) return false;
    ok = WriteAll(fd.get(), hdr, sizeof hdr);
    for (int y = 0; ok && y < height; ++y) ok = WriteAll(fd.get(), rows + static_cast<size_t>(y) * pitch, rowBytes);
    ok = fd.Close() && ok;
  }
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool ReadRasterFile(const std::string& path, RasterPixels& out, std::string* why) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return Fail(why, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Fail(why, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Fail(why, "not a regular file");
  uint8_t hdr[kRasterFileHeaderBytes];
  if (static_cast<uint64_t>(st.st_size) < sizeof hdr) return Fail(why, "shorter than the header");
  if (!ReadAll(fd.get(), hdr, sizeof hdr)) return Fail(why, "cannot read the header");
  if (std::memcmp(hdr, kMagic, 4) != 0) return Fail(why, "not a raster file");
  if (GetU32(hdr + 4) != kRasterFileVersion) return Fail(why, "version " + std::to_string(GetU32(hdr + 4)));
  if (std::memcmp(hdr + 8, kLayout, 4) != 0) return Fail(why, "not RGBA pixels");
  const uint64_t w = GetU32(hdr + 12), h = GetU32(hdr + 16);
  if (!SizeAllowed(w, h)) return Fail(why, "size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
  const uint64_t pixelBytes = w * h * 4;
  if (static_cast<uint64_t>(st.st_size) != sizeof hdr + pixelBytes)
    return Fail(why, std::to_string(st.st_size) + " bytes where " + std::to_string(w) + "x" + std::to_string(h) +
                         " pixels take " + std::to_string(sizeof hdr + pixelBytes));
  std::vector<uint8_t> pixels(static_cast<size_t>(pixelBytes));
  if (!ReadAll(fd.get(), pixels.data(), pixels.size())) return Fail(why, "cut short while reading");
  Checksum sum;
  sum.Add(hdr + 4, 16);
  sum.Add(pixels.data(), pixels.size());
  if (sum.value() != GetU64(hdr + 20)) return Fail(why, "checksum does not match");
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgba = std::move(pixels);
  return true;
}

std::string RasterFileName(std::string_view spriteName, int width, std::string_view art) {
  // FNV-1a over each part with its length, so no two different inputs run
  // together. The seed is not FNV's usual one; it stays, so the files
  // already cached keep their names.
  uint64_t x = 1469598103934665603ull;
  auto feed = [&x](std::string_view s) {
    x = Fnv1a(s, x);
    for (int i = 0; i < 8; ++i) x = Fnv1aByte(x, static_cast<uint8_t>(static_cast<uint64_t>(s.size()) >> (8 * i)));
  };
  const std::string header = "raster v" + std::to_string(kRasterFileVersion) + " w" + std::to_string(width);
  feed(header);
  feed(spriteName);
  feed(art);
  char name[40];
  std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(x));
  return name;
}

}  // namespace wm
