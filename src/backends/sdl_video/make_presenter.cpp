#include <string_view>

#include "backends/sdl_video/presenter.h"
#include "backends/sdl_video/surface_presenter.h"
#include "backends/sdl_video/wayland_presenter.h"

namespace sdl_video {
namespace {

bool onWayland() {
  return std::string_view(SDL_GetCurrentVideoDriver()) == "wayland";
}

}  // namespace

// Under Wayland the compositor's scale shows in the window's size in pixels.
Uint32 presenterWindowFlags() {
  return onWayland() ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
}

std::unique_ptr<Presenter> makePresenter(SDL_Window* window) {
  if (onWayland()) return std::make_unique<WaylandPresenter>(window);
  return std::make_unique<SurfacePresenter>(window);
}

}  // namespace sdl_video
