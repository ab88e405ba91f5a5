// Renders an SVG as a size x size PNG, for the desktop icons. The build runs
// it once per icon size, so the repository holds no rendered copies that
// could drift from the art.
//
//   render_icon <in.svg> <size> <out.png>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon <in.svg> <size> <out.png>\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size <= 0 || size > 4096) {
    std::fprintf(stderr, "render_icon: bad size %s\n", argv[2]);
    return 2;
  }
  SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
  // The rasteriser scales the SVG's viewBox to fit the size asked for.
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface || surface->w != size || surface->h != size) {
    std::fprintf(stderr, "render_icon: cannot rasterise %s as a square (%s)\n", argv[1], IMG_GetError());
    if (surface) SDL_FreeSurface(surface);
    return 1;
  }
  const int rc = IMG_SavePNG(surface, argv[3]);
  SDL_FreeSurface(surface);
  if (rc != 0) {
    std::fprintf(stderr, "render_icon: cannot write %s (%s)\n", argv[3], IMG_GetError());
    return 1;
  }
  return 0;
}
