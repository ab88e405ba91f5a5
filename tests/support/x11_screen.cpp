/*
 * Finds a window's place on the root window and copies the root's pixels there into RGBA bytes.
 * The Xlib functions are looked up at run time and called on SDL's own display connection. Where
 * SDL is built without X11, a stub that returns false takes the place of all this.
 */
#include "tests/support/x11_screen.h"

#include <SDL_syswm.h>

namespace wm::test {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

struct Xlib {
  using Sync = int (*)(Display*, int);
  using Attributes = int (*)(Display*, ::Window, XWindowAttributes*);
  using Translate = int (*)(Display*, ::Window, ::Window, int, int, int*, int*, ::Window*);
  using Root = ::Window (*)(Display*);
  using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
  // The casts in Load check nothing, so these types must match Xlib's signatures exactly.
  Sync sync = nullptr;
  Attributes attributes = nullptr;
  Translate translate = nullptr;
  Root root = nullptr;
  GetImage getImage = nullptr;
  bool Load() {
    // Being static, the library is loaded once and a failure is remembered too; the functions are
    // looked up again for each Xlib.
    static void* lib = SDL_LoadObject("libX11.so.6");
    if (!lib) return false;
    sync = reinterpret_cast<Sync>(SDL_LoadFunction(lib, "XSync"));
    attributes = reinterpret_cast<Attributes>(SDL_LoadFunction(lib, "XGetWindowAttributes"));
    translate = reinterpret_cast<Translate>(SDL_LoadFunction(lib, "XTranslateCoordinates"));
    root = reinterpret_cast<Root>(SDL_LoadFunction(lib, "XDefaultRootWindow"));
    getImage = reinterpret_cast<GetImage>(SDL_LoadFunction(lib, "XGetImage"));
    return sync && attributes && translate && root && getImage;
  }
};

/// Where a mask's lowest set bit is, and the channel's value in 0..255.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  // An empty mask has no set bit for the loop below to stop at.
  if (!mask) return 0;
  int shift = 0;
  while (!(mask & (1ul << shift))) ++shift;
  // The largest value the channel can hold. Mask 0xF800 gives shift 11 and top 31, so a field of
  // 16 becomes 16 * 255 / 31 = 131.
  const unsigned long top = mask >> shift;
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

bool ShootXWindow(SDL_Window* window, XWindowShot& out) {
  SDL_SysWMinfo info;
  // SDL requires the version to be filled in before the call.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Xlib x;
  if (!x.Load()) return false;
  Display* d = info.info.x11.display;
  // Waits until the server has handled the requests sent so far; 0 keeps the queued events.
  x.sync(d, 0);
  XWindowAttributes a{};
  if (!x.attributes(d, info.info.x11.window, &a)) return false;
  ::Window child = 0;
  const ::Window root = x.root(d);
  // Writes the position straight into out, so a later failure leaves out partly filled.
  if (!x.translate(d, info.info.x11.window, root, 0, 0, &out.x, &out.y, &child)) return false;
  out.w = a.width;
  out.h = a.height;
  // The root's pixels there: what the screen shows, not what the window was handed.
  XImage* img = x.getImage(d, root, out.x, out.y, static_cast<unsigned>(out.w), static_cast<unsigned>(out.h), ~0ul, ZPixmap);
  if (!img) return false;
  out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
  for (int py = 0; py < out.h; ++py)
    for (int px = 0; px < out.w; ++px) {
      const unsigned long p = img->f.get_pixel(img, px, py);
      uint8_t* o = &out.rgba[(static_cast<size_t>(py) * out.w + px) * 4];
      o[0] = Channel(p, img->red_mask);
      o[1] = Channel(p, img->green_mask);
      o[2] = Channel(p, img->blue_mask);
      o[3] = 255;
    }
  // The caller owns the image and frees it through the image's own function.
  img->f.destroy_image(img);
  return true;
}

#else
bool ShootXWindow(SDL_Window*, XWindowShot&) { return false; }
#endif

}  // namespace wm::test
