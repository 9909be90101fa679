#pragma once

#include <SDL.h>

#include <optional>

namespace sdl_backend {

// The DPI the desktop asks for in an X resource string (the RESOURCE_MANAGER
// property): its Xft.dpi, which GNOME, KDE and Xfce set for their scale
// setting. None where the resources name no usable value.
std::optional<double> xftDpi(const char* resources);

// How much larger than its design a window is shown on its display.
struct DisplayScale {
  // Design pixels to the window's own units: its size and the mouse's coordinates.
  double window = 1.0;
  // Design pixels to the pixels drawn.
  double drawing = 1.0;
};

// For a window SDL has just created: on X11 the desktop's DPI setting
// (Xft.dpi; none means no scale), through the scaleForDpi rule; on Wayland the window
// keeps its design size and is drawn at the compositor's buffer scale, which
// SDL reports as the window's size in pixels.
DisplayScale displayScale(SDL_Window* window);

}  // namespace sdl_backend
