#pragma once

#include <SDL.h>

#include "backends/sdl/sdl_handles.h"

namespace sdl_backend {

// The window to hand SDL's message box as its parent, so that the box shows
// centred on `window`.
//
// SDL 2.26's X11 box adds the parent's position within the window that holds
// it to the parent's position on the screen. That is right where a window
// manager frames the parent (the first is then the offset in the frame), and
// counts the position twice where nothing does: with no window manager, and
// under GNOME's mutter, which leaves a borderless window unframed. There the
// box gets a stand-in parent: a window never shown, as large, at half the
// position, which SDL's sum puts where the box belongs. Anywhere else (a
// framed window, Wayland) the parent is `window` itself.
class X11BoxParent {
 public:
  explicit X11BoxParent(SDL_Window* window);

  SDL_Window* get() const { return standIn_ ? standIn_.get() : window_; }

 private:
  SDL_Window* window_;
  WindowPtr standIn_;
};

}  // namespace sdl_backend
