#pragma once

#include <SDL.h>

#include <cstdlib>

#include "raster/pixels.h"
#include "raster/system_colours.h"

namespace testing_support {

inline forms::Rgb pixelAt(SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  Uint32 value = 0;
  SDL_memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  forms::Rgb rgb{};
  SDL_GetRGB(value, surface->format, &rgb.r, &rgb.g, &rgb.b);
  return rgb;
}

inline forms::Rgb pixelAt(const raster::PixelView& view, int x, int y) {
  const std::uint32_t v = view.row(y)[x];
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

inline int colourDistance(forms::Rgb a, forms::Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace testing_support
