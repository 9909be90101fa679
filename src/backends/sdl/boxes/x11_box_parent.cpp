#include "backends/sdl/boxes/x11_box_parent.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sdl_backend {
namespace {

// a = 2 * half + rest with rest 0 or 1, negative positions too.
struct Halved {
  explicit Halved(int a) : half(a >= 0 ? a / 2 : -((1 - a) / 2)), rest(a - 2 * half) {}
  int half;
  int rest;
};

}  // namespace

X11BoxParent::X11BoxParent(SDL_Window* window) : window_(window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, xwindow, &root, &parent, &children, &count)) return;
  if (children) XFree(children);
  XWindowAttributes attributes;
  if (parent != root || !XGetWindowAttributes(display, xwindow, &attributes)) return;
  // SDL puts the box at 2x + (w - box width) / 2 and 2y + (h - box height) / 3;
  // the odd pixel of x and y goes into the width and height instead.
  const Halved x(attributes.x), y(attributes.y);
  standIn_.reset(SDL_CreateWindow("", x.half, y.half, attributes.width + 2 * x.rest,
                                  attributes.height + 3 * y.rest,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS));
  SDL_SysWMinfo standIn;
  SDL_VERSION(&standIn.version);
  if (!standIn_ || !SDL_GetWindowWMInfo(standIn_.get(), &standIn)) return;
  // The box is transient for the stand-in, which no window manager knows;
  // mutter would let the window cover its box. Named as the window's
  // user-time window, the stand-in stands for the window in mutter's eyes.
  display_ = display;
  xwindow_ = xwindow;
  userTimeWindow_ = XInternAtom(display, "_NET_WM_USER_TIME_WINDOW", False);
  const Window standInX = standIn.info.x11.window;
  XChangeProperty(display, xwindow, userTimeWindow_, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&standInX), 1);
  // Before the box's process asks for its window to be shown.
  XSync(display, False);
}

X11BoxParent::~X11BoxParent() {
  if (!display_) return;
  XDeleteProperty(display_, xwindow_, userTimeWindow_);
  XFlush(display_);
}

}  // namespace sdl_backend
