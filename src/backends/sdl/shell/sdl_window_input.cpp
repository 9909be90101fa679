#include "backends/sdl/shell/sdl_window_input.h"

#include <SDL_syswm.h>

namespace sdl_backend {

void takeWindowInput(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, xwindow, &attributes)) return;
  if (attributes.your_event_mask != NoEventMask) return;
  XSelectInput(display, xwindow,
               FocusChangeMask | EnterWindowMask | LeaveWindowMask | ExposureMask |
                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   KeyReleaseMask | PropertyChangeMask | StructureNotifyMask | KeymapStateMask);
  XFlush(display);
}

}  // namespace sdl_backend
