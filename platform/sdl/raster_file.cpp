#include "platform/sdl/raster_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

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
uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

uint32_t HeaderCheck(const uint8_t* hdr) {
  return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), hdr, 24));
}

bool SizeAllowed(uint64_t w, uint64_t h) {
  return w >= 1 && h >= 1 && w <= static_cast<uint64_t>(kRasterFileMaxWidth) &&
         h <= static_cast<uint64_t>(kRasterFileMaxHeight) && w * h <= kRasterFileMaxPixels;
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

/// The rows deflated: fast over slow, the pictures are flat enough that
/// the quickest level already takes them to a small part of their size. So
/// `out` grows as the stream comes instead of starting at the bound, which
/// would take as much memory as the pixels themselves.
bool Deflate(int width, int height, const uint8_t* rows, size_t pitch, std::vector<uint8_t>& out) {
  constexpr size_t kChunk = 64u << 10;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return false;
  out.clear();
  size_t used = 0;
  int rc = Z_OK;
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    z.next_in = const_cast<Bytef*>(rows + static_cast<size_t>(y) * pitch);
    z.avail_in = static_cast<uInt>(rowBytes);
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    do {  // until deflate leaves room unused: then it has taken all it was given
      if (used == out.size()) out.resize(out.size() + kChunk);
      z.next_out = out.data() + used;
      z.avail_out = static_cast<uInt>(out.size() - used);
      rc = deflate(&z, flush);
      used = out.size() - z.avail_out;
      ok = rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR;
    } while (ok && rc != Z_STREAM_END && z.avail_out == 0);
    if (ok && flush == Z_NO_FLUSH && z.avail_in != 0) ok = false;
  }
  ok = ok && rc == Z_STREAM_END;
  out.resize(ok ? used : 0);
  deflateEnd(&z);
  return ok;
}

/// The checks of the header alone, against a file of `fileBytes`; on
/// success `w`, `h` and `stream` are what it names.
bool CheckHeader(const uint8_t* hdr, uint64_t fileBytes, uint64_t& w, uint64_t& h, uint64_t& stream,
                 std::string* why) {
  if (std::memcmp(hdr, kMagic, 4) != 0) return Fail(why, "not a raster file");
  if (GetU32(hdr + 4) != kRasterFileVersion) return Fail(why, "version " + std::to_string(GetU32(hdr + 4)));
  if (std::memcmp(hdr + 8, kLayout, 4) != 0) return Fail(why, "not RGBA pixels");
  if (GetU32(hdr + 24) != HeaderCheck(hdr)) return Fail(why, "header check does not match");
  w = GetU32(hdr + 12);
  h = GetU32(hdr + 16);
  if (!SizeAllowed(w, h)) return Fail(why, "size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
  stream = GetU32(hdr + 20);
  if (fileBytes != kRasterFileHeaderBytes + stream)
    return Fail(why, std::to_string(fileBytes) + " bytes where the header names " +
                         std::to_string(kRasterFileHeaderBytes + stream));
  return true;
}

/// Opens a regular file no longer than the format allows and reads its header.
bool OpenAndReadHeader(Fd& fd, uint8_t* hdr, uint64_t& fileBytes, std::string* why) {
  if (fd.get() < 0) return Fail(why, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Fail(why, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Fail(why, "not a regular file");
  fileBytes = static_cast<uint64_t>(st.st_size);
  if (fileBytes < kRasterFileHeaderBytes) return Fail(why, "shorter than the header");
  if (fileBytes > kRasterFileMaxBytes) return Fail(why, std::to_string(fileBytes) + " bytes, more than a raster file may have");
  if (!ReadAll(fd.get(), hdr, kRasterFileHeaderBytes)) return Fail(why, "cannot read the header");
  return true;
}

}  // namespace

bool WriteRasterFile(const std::string& path, int width, int height, const uint8_t* rows, size_t pitch) {
  if (!rows || width < 1 || height < 1 || !SizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
    return false;
  if (pitch < static_cast<size_t>(width) * 4) return false;
  std::vector<uint8_t> stream;
  if (!Deflate(width, height, rows, pitch, stream)) return false;
  if (kRasterFileHeaderBytes + stream.size() > kRasterFileMaxBytes) return false;
  uint8_t hdr[kRasterFileHeaderBytes] = {};
  std::memcpy(hdr, kMagic, 4);
  PutU32(hdr + 4, kRasterFileVersion);
  std::memcpy(hdr + 8, kLayout, 4);
  PutU32(hdr + 12, static_cast<uint32_t>(width));
  PutU32(hdr + 16, static_cast<uint32_t>(height));
  PutU32(hdr + 20, static_cast<uint32_t>(stream.size()));
  PutU32(hdr + 24, HeaderCheck(hdr));

  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // A name of its own per writer, so two copies of the game never share a half-written file.
  static std::atomic<unsigned> serial{0};
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  bool ok;
  {
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0) return false;
    ok = WriteAll(fd.get(), hdr, sizeof hdr) && WriteAll(fd.get(), stream.data(), stream.size());
    ok = fd.Close() && ok;
  }
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool ReadRasterFile(const std::string& path, RasterPixels& out, std::string* why) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  uint8_t hdr[kRasterFileHeaderBytes];
  uint64_t fileBytes = 0, w = 0, h = 0, streamBytes = 0;
  if (!OpenAndReadHeader(fd, hdr, fileBytes, why)) return false;
  if (!CheckHeader(hdr, fileBytes, w, h, streamBytes, why)) return false;
  std::vector<uint8_t> stream(static_cast<size_t>(streamBytes));
  if (!ReadAll(fd.get(), stream.data(), stream.size())) return Fail(why, "cut short while reading");
  const uint64_t pixelBytes = w * h * 4;
  // Deflate shrinks by at most about a thousand times: a short stream that
  // claims a big picture is refused before its pixels are allocated.
  if (streamBytes * 1032 + 64 < pixelBytes) return Fail(why, "stream too short for " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
  std::vector<uint8_t> pixels(static_cast<size_t>(pixelBytes));
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return Fail(why, "cannot start inflating");
  z.next_in = stream.data();
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = pixels.data();
  z.avail_out = static_cast<uInt>(pixels.size());
  const int rc = inflate(&z, Z_FINISH);
  const bool whole = rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
  const std::string zmsg = z.msg ? z.msg : "";
  inflateEnd(&z);
  if (!whole) {
    if (rc == Z_STREAM_END || rc == Z_BUF_ERROR || rc == Z_OK)
      return Fail(why, "stream does not inflate to " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
    return Fail(why, "damaged stream" + (zmsg.empty() ? std::string() : " (" + zmsg + ")"));
  }
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgba = std::move(pixels);
  return true;
}

bool RasterFileLooksCurrent(const std::string& path, std::string* why) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  uint8_t hdr[kRasterFileHeaderBytes];
  uint64_t fileBytes = 0, w = 0, h = 0, streamBytes = 0;
  return OpenAndReadHeader(fd, hdr, fileBytes, why) && CheckHeader(hdr, fileBytes, w, h, streamBytes, why);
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
