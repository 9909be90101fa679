#include <string_view>

#include "backends/sdl/presenters/presenter.h"
#include "backends/sdl/presenters/wayland_presenter.h"
#include "backends/sdl/presenters/x11_presenter.h"

namespace sdl_backend {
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
  return std::make_unique<X11Presenter>(window);
}

}  // namespace sdl_backend
