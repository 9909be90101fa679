/*
 * Derives a window's scale from its widths in units and in pixels.
 */
#include "backends/sdl_video/display_scale.h"

#include <string_view>

#include "backends/sdl/newer_sdl.h"

namespace sdl_video {

DisplayScale displayScale(SDL_Window* window) {
  if (std::string_view(SDL_GetCurrentVideoDriver()) != "wayland") return {};
  int w = 0, h = 0, pixelW = 0, pixelH = 0;
  SDL_GetWindowSize(window, &w, &h);
  sdl::windowSizeInPixels(window, &pixelW, &pixelH);
  if (w <= 0 || pixelW <= 0) return {};
  // 800 pixels across 400 units give a drawing scale of 2.0.
  return {1.0, double(pixelW) / w};
}

}  // namespace sdl_video
