// The floor of the page-load benchmark: the least an SDL2 page does before
// its first frame (open a window on the canvas, clear, present), to compare
// the game's page with. Its page notes the first frame as the game's does.
#include <SDL.h>
#include <emscripten.h>

namespace {
SDL_Renderer* renderer = nullptr;

void Frame() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
  }
  SDL_SetRenderDrawColor(renderer, 15, 18, 25, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
}
}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) return 1;
  emscripten_set_main_loop(Frame, 0, 1);
}
