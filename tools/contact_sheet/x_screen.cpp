/*
 * Talks to an X server through libX11 and libXtst, loaded at run time, to picture the root window,
 * find an SDL window on it and type a key into that window. Open has to succeed first: it resolves
 * the functions, connects and stores the root's size, which Capture then uses for its picture. The
 * connection is separate from SDL's own, but window ids belong to the server, so an id taken from
 * SDL works here too. Saving pixels needs no connection.
 */
#include "tools/contact_sheet/x_screen.h"

#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <memory>

namespace wm::sheet {

struct XScreen::Lib {
  void* x11 = nullptr;
  void* xtst = nullptr;
  Display* display = nullptr;
  ::Window root = 0;
  int w = 0, h = 0;

  Display* (*openDisplay)(const char*) = nullptr;
  int (*closeDisplay)(Display*) = nullptr;
  ::Window (*defaultRoot)(Display*) = nullptr;
  int (*sync)(Display*, int) = nullptr;
  int (*attributes)(Display*, ::Window, XWindowAttributes*) = nullptr;
  int (*translate)(Display*, ::Window, ::Window, int, int, int*, int*, ::Window*) = nullptr;
  XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
  int (*setInputFocus)(Display*, ::Window, int, Time) = nullptr;
  KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
  int (*fakeKey)(Display*, unsigned, int, unsigned long) = nullptr;

  // The cast takes its type from the field passed in, so a field's signature must match the
  // library function exactly; the compiler cannot check it.
  template <typename F>
  bool Find(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    return f != nullptr;
  }
  // The chain stops at the first symbol not found and leaves the later pointers null, so they may
  // be called only after this returns true.
  bool Load() {
    if (!x11) x11 = SDL_LoadObject("libX11.so.6");
    if (!xtst) xtst = SDL_LoadObject("libXtst.so.6");
    return x11 && xtst && Find(x11, openDisplay, "XOpenDisplay") && Find(x11, closeDisplay, "XCloseDisplay") &&
           Find(x11, defaultRoot, "XDefaultRootWindow") && Find(x11, sync, "XSync") &&
           Find(x11, attributes, "XGetWindowAttributes") && Find(x11, translate, "XTranslateCoordinates") &&
           Find(x11, getImage, "XGetImage") && Find(x11, setInputFocus, "XSetInputFocus") &&
           Find(x11, keysymToKeycode, "XKeysymToKeycode") && Find(xtst, fakeKey, "XTestFakeKeyEvent");
  }
};

namespace {

/// A channel's value in 0..255 from a pixel and the channel's mask.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  // An empty mask would keep the loop below from ending.
  if (!mask) return 0;
  int shift = 0;
  while (!(mask & (1ul << shift))) ++shift;
  // Scales by the mask's own width: mask 0xF800 gives shift 11 and top 31, so a field of 31
  // becomes 255 and one of 16 becomes 131.
  const unsigned long top = mask >> shift;
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

/// SDL's window as an X window id; 0 when it is not on X11.
::Window XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version to know which struct layout the caller was built with, so it is set
  // before the query.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

}  // namespace

XScreen::XScreen() : lib_(new Lib) {}

XScreen::~XScreen() {
  // A display is set only after Load has succeeded, so closeDisplay is resolved whenever this runs
  // it.
  if (lib_->display) lib_->closeDisplay(lib_->display);
  delete lib_;
}

std::string XScreen::Open(const std::string& display) {
  if (!lib_->Load()) return "cannot load libX11.so.6 and libXtst.so.6 (apt-get install libx11-6 libxtst6)";
  lib_->display = lib_->openDisplay(display.c_str());
  if (!lib_->display) return "cannot connect to the X server at " + display;
  lib_->root = lib_->defaultRoot(lib_->display);
  XWindowAttributes a{};
  if (!lib_->attributes(lib_->display, lib_->root, &a)) return "the X server at " + display + " has no screen";
  lib_->w = a.width;
  lib_->h = a.height;
  return "";
}

int XScreen::width() const { return lib_->w; }
int XScreen::height() const { return lib_->h; }

bool XScreen::Capture(ScreenPixels& out) {
  Lib& x = *lib_;
  if (!x.display) return false;
  x.sync(x.display, 0);
  XImage* img = x.getImage(x.display, x.root, 0, 0, static_cast<unsigned>(x.w), static_cast<unsigned>(x.h), ~0ul,
                           ZPixmap);
  if (!img) return false;
  out.w = x.w;
  out.h = x.h;
  out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
  for (int py = 0; py < out.h; ++py)
    for (int px = 0; px < out.w; ++px) {
      // Xlib's pixel access and image release are macros over these members, so neither needs a
      // symbol looked up in Load.
      const unsigned long p = img->f.get_pixel(img, px, py);
      uint8_t* o = &out.rgba[(static_cast<size_t>(py) * out.w + px) * 4];
      o[0] = Channel(p, img->red_mask);
      o[1] = Channel(p, img->green_mask);
      o[2] = Channel(p, img->blue_mask);
      o[3] = 255;
    }
  img->f.destroy_image(img);
  return true;
}

bool XScreen::WindowRect(SDL_Window* window, ScreenRect& out) {
  Lib& x = *lib_;
  const ::Window w = XWindowOf(window);
  if (!x.display || !w) return false;
  x.sync(x.display, 0);
  XWindowAttributes a{};
  ::Window child = 0;
  // The attributes give a position relative to the parent, which may be a window manager's frame,
  // so the window's own corner 0,0 is translated to root coordinates instead.
  if (!x.attributes(x.display, w, &a) || !x.translate(x.display, w, x.root, 0, 0, &out.x, &out.y, &child)) return false;
  out.w = a.width;
  out.h = a.height;
  return true;
}

bool XScreen::Type(SDL_Window* window, unsigned long keysym) {
  Lib& x = *lib_;
  const ::Window w = XWindowOf(window);
  if (!x.display || !w) return false;
  const KeyCode code = x.keysymToKeycode(x.display, keysym);
  if (!code) return false;
  // Faked keys go to whichever window has the focus, so the focus request must precede them.
  x.setInputFocus(x.display, w, RevertToPointerRoot, CurrentTime);
  x.fakeKey(x.display, code, True, CurrentTime);
  x.fakeKey(x.display, code, False, CurrentTime);
  // Xlib buffers requests. TakeWindowShots next polls SDL's fullscreen state before making another
  // X call, so without this the key could stay unsent.
  x.sync(x.display, 0);
  return true;
}

std::string SavePixels(const ScreenPixels& px, const std::string& png) {
  return SavePixels(px, {0, 0, px.w, px.h}, png);
}

std::string SavePixels(const ScreenPixels& px, const ScreenRect& crop, const std::string& png) {
  // A crop may touch the right and bottom edges, but an empty one is refused, which also covers
  // saving an empty picture whole.
  if (crop.x < 0 || crop.y < 0 || crop.w <= 0 || crop.h <= 0 || crop.x + crop.w > px.w || crop.y + crop.h > px.h)
    return "the part to save is not on the screen";
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, Free> s(SDL_CreateRGBSurfaceWithFormat(0, crop.w, crop.h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!s) return std::string("cannot make a picture: ") + SDL_GetError();
  // Copied row by row because source rows are px.w * 4 bytes apart and the surface's rows are
  // pitch bytes apart.
  for (int y = 0; y < crop.h; ++y)
    SDL_memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch,
               &px.rgba[(static_cast<size_t>(crop.y + y) * px.w + crop.x) * 4], static_cast<size_t>(crop.w) * 4);
  if (IMG_SavePNG(s.get(), png.c_str()) != 0) return "cannot write " + png + ": " + IMG_GetError();
  return "";
}

}  // namespace wm::sheet
