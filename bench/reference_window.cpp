// The floor the game's window is measured against: a bare SDL2 program that
// opens a 720 x 1280 window with a renderer and presents, paced like the
// game (vsync, else 60 frames a second).
//
//   reference_window bare      present an empty frame every frame
//   reference_window sprites   also draw 64 textured 80 x 80 sprites a frame
//
// Options: --frames N (stop after N presented frames), --width W --height H.
// It prints the time from start to the first presented frame. With
// WM_FRAME_REPORT set it also writes the same report lines as the game's
// backend to stderr ("wm-first-frame <ns>", then once a second
// "wm-frames <ns> <presented> <loops>"), so one script can measure both.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

unsigned long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<unsigned long long>(ts.tv_sec) * 1000000000ull + static_cast<unsigned long long>(ts.tv_nsec);
}

/// A round, shaded 80 x 80 picture, so the sprites cost what real art costs to blend.
SDL_Texture* MakeSpriteTexture(SDL_Renderer* r) {
  const int n = 80;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < n; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < n; ++x) {
      const float dx = (x - n / 2 + 0.5f) / (n / 2), dy = (y - n / 2 + 0.5f) / (n / 2);
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = d >= 1 ? 0 : d > 0.9f ? (1 - d) * 10 : 1;
      const Uint8 shade = static_cast<Uint8>(255 * (1 - 0.4f * d));
      row[x] = SDL_MapRGBA(s->format, shade, static_cast<Uint8>(shade * 0.6f), 80, static_cast<Uint8>(a * 255));
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned long long startNs = NowNs();
  bool sprites = false;
  long maxFrames = -1;
  int width = 720, height = 1280;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "bare") sprites = false;
    else if (a == "sprites") sprites = true;
    else if (a == "--frames" && i + 1 < argc) maxFrames = std::atol(argv[++i]);
    else if (a == "--width" && i + 1 < argc) width = std::atoi(argv[++i]);
    else if (a == "--height" && i + 1 < argc) height = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: %s [bare|sprites] [--frames N] [--width W --height H]\n", argv[0]);
      return 2;
    }
  }
  const bool report = std::getenv("WM_FRAME_REPORT") != nullptr;

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "reference_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    std::fprintf(stderr, "reference_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  SDL_Texture* tex = sprites ? MakeSpriteTexture(r) : nullptr;
  if (sprites && !tex) {
    std::fprintf(stderr, "reference_window: %s\n", SDL_GetError());
    return 1;
  }

  const Uint64 freq = SDL_GetPerformanceFrequency();
  const double frameSec = 1.0 / 60.0;
  long presented = 0, loops = 0;
  unsigned long long lastReport = 0;
  bool quit = false;
  double t = 0;
  while (!quit && (maxFrames < 0 || presented < maxFrames)) {
    const Uint64 start = SDL_GetPerformanceCounter();
    ++loops;
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    SDL_SetRenderDrawColor(r, 30, 40, 60, 255);
    SDL_RenderClear(r);
    if (tex) {
      int ow = 0, oh = 0;
      SDL_GetRendererOutputSize(r, &ow, &oh);
      for (int i = 0; i < 64; ++i) {
        // An 8 x 8 grid that sways, so every frame really is a new picture.
        const float x = (i % 8) * ow / 8.0f + 10 + 20 * std::sin(static_cast<float>(t) * 2 + i);
        const float y = (i / 8) * oh / 8.0f + 40 + 20 * std::cos(static_cast<float>(t) * 3 + i);
        const SDL_FRect dst{x, y, 80, 80};
        SDL_RenderCopyF(r, tex, nullptr, &dst);
      }
    }
    SDL_RenderPresent(r);
    ++presented;
    const unsigned long long now = NowNs();
    if (presented == 1) {
      std::printf("reference_window %s: first frame presented after %.1f ms (renderer %s)\n",
                  sprites ? "sprites" : "bare", (now - startNs) / 1e6, info.name ? info.name : "?");
      std::fflush(stdout);
      if (report) std::fprintf(stderr, "wm-first-frame %llu\n", now);
      lastReport = now;
    } else if (report && now - lastReport >= 1000000000ull) {
      std::fprintf(stderr, "wm-frames %llu %ld %ld\n", now, presented, loops);
      lastReport = now;
    }
    if (report) std::fflush(stderr);
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
    if (spent < frameSec) SDL_Delay(static_cast<Uint32>((frameSec - spent) * 1000));
    t += frameSec;
  }
  if (tex) SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
