#include "backends/sdl_video/surface_presenter.h"

#include <string>

#include "forms/failure.h"

namespace sdl_video {

// What is drawn before the window is mapped is not on the screen: the first
// frame is the one that answers the display's first request to draw.
void SurfacePresenter::map(const Shell& shell) {
  shell.present();
  SDL_ShowWindow(window_);
  shell.awaitExposed();
  // The first key reaches the window even where no window manager hands out
  // the keyboard (and a window manager's own choice is the same window).
  SDL_SetWindowInputFocus(window_);
}

SDL_Surface* SurfacePresenter::drawable() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) throw forms::Failure(std::string("no window surface: ") + SDL_GetError());
  return surface;
}

void SurfacePresenter::commit() {
  // A new size leaves SDL's surface invalid until it is asked for again.
  drawable();
  SDL_UpdateWindowSurface(window_);
}

}  // namespace sdl_video
