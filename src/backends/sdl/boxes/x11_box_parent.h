#pragma once

#include <SDL.h>

#include "backends/sdl/sdl_handles.h"

struct _XDisplay;

namespace sdl_backend {

// The window to hand SDL's message box as its parent, so that the box shows
// centred on `window`.
//
// SDL's X11 box (real SDL 2 up to 2.32, and SDL 3 3.4 under sdl2-compat:
// both seen placing it so) adds the parent's position within the window that holds
// it to the parent's position on the screen. That is right where a window
// manager frames the parent (the first is then the offset in the frame), and
// counts the position twice where nothing does: with no window manager, and
// under GNOME's mutter, which leaves a borderless window unframed. There the
// box gets a stand-in parent: a window never shown, as large, at half the
// position, which SDL's sum puts where the box belongs; while the box is up
// the stand-in is also the window's user-time window, through which mutter
// knows it for the window and keeps the box in front. Anywhere else (a
// framed window, Wayland) the parent is `window` itself.
class X11BoxParent {
 public:
  explicit X11BoxParent(SDL_Window* window);
  ~X11BoxParent();
  X11BoxParent(const X11BoxParent&) = delete;
  X11BoxParent& operator=(const X11BoxParent&) = delete;

  SDL_Window* get() const { return standIn_ ? standIn_.get() : window_; }

 private:
  SDL_Window* window_;
  WindowPtr standIn_;
  // Where the stand-in is named for the window, to be taken back.
  ::_XDisplay* display_ = nullptr;
  unsigned long xwindow_ = 0;
  unsigned long userTimeWindow_ = 0;
};

}  // namespace sdl_backend
