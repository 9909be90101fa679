#pragma once

#include <SDL.h>

#include <optional>

namespace sdl_video {

// How much larger than its design a window is shown on its display.
struct DisplayScale {
  // Design pixels to the window's own units: its size and the mouse's coordinates.
  double window = 1.0;
  // Design pixels to the pixels drawn.
  double drawing = 1.0;
};

// For a window SDL has just created: on Wayland the window keeps its design
// size and is drawn at the compositor's buffer scale, which SDL reports as the
// window's size in pixels; elsewhere no scale.
DisplayScale displayScale(SDL_Window* window);

}  // namespace sdl_video
