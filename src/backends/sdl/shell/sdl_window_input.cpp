/*
 * Reads and sets the event mask that SDL's own X connection holds on a window, by calling Xlib on
 * the handles SDL reports; under a video driver other than X11 the query answers false and the
 * setter does nothing.
 */
#include "backends/sdl/shell/sdl_window_input.h"

#include <SDL_syswm.h>

namespace sdl_backend {
namespace {

bool x11Window(SDL_Window* window, SDL_SysWMinfo& info) {
  // Must be filled in first: SDL refuses the query if the version is not set.
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool selectsTakenWindowEvents(SDL_Window* window) {
  SDL_SysWMinfo info;
  XWindowAttributes attributes{};
  // your_event_mask covers this connection's selection alone, so events selected by XlibWindow's
  // connection don't count.
  return x11Window(window, info) &&
         XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
         attributes.your_event_mask != NoEventMask;
}

void selectTakenWindowEvents(SDL_Window* window, bool input) {
  SDL_SysWMinfo info;
  if (!x11Window(window, info)) return;
  // XSelectInput replaces the connection's earlier mask, so each wanted event is named here.
  // Without KeymapStateMask, the client messages and geometry that XlibWindow sends under that
  // mask would not arrive.
  long mask = FocusChangeMask | EnterWindowMask | LeaveWindowMask | ExposureMask |
              PointerMotionMask | PropertyChangeMask | StructureNotifyMask | KeymapStateMask;
  // The server refuses ButtonPressMask with BadAccess while another client holds it, so
  // XlibWindow::stopInput() has to come first.
  if (input) mask |= ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask;
  XSelectInput(info.info.x11.display, info.info.x11.window, mask);
  XSync(info.info.x11.display, False);
}

}  // namespace sdl_backend
