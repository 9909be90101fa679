#include "backends/sdl_video/wayland_presenter.h"

namespace sdl_video {

// SDL shows a Wayland window empty; its pixels can only follow.
void WaylandPresenter::map(const Shell& shell) {
  SDL_ShowWindow(window_);
  // A window of one fixed size: tiling compositors then let it float at that
  // size instead of stretching it over the screen.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  canvas_.holdSize(w, h);
  shell.present();
  canvas_.awaitFirstAnswer();
  SDL_PumpEvents();  // SDL acknowledges it
  canvas_.commit();
}

}  // namespace sdl_video
