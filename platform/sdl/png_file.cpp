/*
 * Encodes a surface to PNG in memory, through an SDL_RWops whose callbacks work on a growing
 * string, and only once that has succeeded writes the bytes to disk through OutputFile.
 */
#include "platform/sdl/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/output_file.h"
#include "platform/quote.h"

namespace wm {
namespace {

/// The bytes SDL_image writes, and where its next write goes.
struct Memory {
  std::string bytes;
  size_t pos = 0;
};

Memory& Of(SDL_RWops* c) { return *static_cast<Memory*>(c->hidden.unknown.data1); }

/// An SDL_RWops over `mem`, freed by its close.
SDL_RWops* MemoryWriter(Memory& mem) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &mem;
  rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(Of(c).bytes.size()); };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    Memory& m = Of(c);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.pos)
                                                : static_cast<Sint64>(m.bytes.size());
    // SDL_SetError returns -1, which is also what a failed seek has to return; a position past the
    // end is allowed.
    if (base + offset < 0) return SDL_SetError("seek before the start");
    m.pos = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(m.pos);
  };
  rw->read = [](SDL_RWops* c, void* ptr, size_t size, size_t n) -> size_t {
    Memory& m = Of(c);
    if (size == 0 || m.pos >= m.bytes.size()) return 0;
    // Whole items only: with 10 bytes left and a size of 4, count is 2 and 8 bytes are copied.
    const size_t count = std::min(n, (m.bytes.size() - m.pos) / size);
    std::memcpy(ptr, m.bytes.data() + m.pos, count * size);
    m.pos += count * size;
    return count;
  };
  rw->write = [](SDL_RWops* c, const void* ptr, size_t size, size_t n) -> size_t {
    Memory& m = Of(c);
    const size_t bytes = size * n;
    // Grows only past the end, so a write after seeking back replaces bytes in place; a gap left
    // by seeking forward is filled with zeros.
    if (m.bytes.size() < m.pos + bytes) m.bytes.resize(m.pos + bytes);
    std::memcpy(m.bytes.data() + m.pos, ptr, bytes);
    m.pos += bytes;
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

}  // namespace

bool WritePngFile(SDL_Surface* surface, const std::string& pngPath) {
  Memory png;
  SDL_RWops* rw = MemoryWriter(png);
  if (!rw) return false;
  // The last argument has the writer closed by this call; closing frees only the SDL_RWops, so the
  // bytes in png remain to be written below.
  if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
    std::fprintf(stderr, "wardmatch: cannot write %s (%s)\n", Escaped(pngPath).c_str(), IMG_GetError());
    return false;
  }
  OutputFile out;
  if (!out.Open(pngPath) || !out.Write(png.bytes) || !out.Commit()) {
    std::fprintf(stderr, "wardmatch: %s\n", out.error().c_str());
    return false;
  }
  return true;
}

}  // namespace wm
