/*
 * Describes a block of 32-bit pixels without owning its memory.
 */
#pragma once

#include <cstdint>

namespace sdl_backend {

struct PixelView {
  std::uint32_t* pixels;
  int w;
  int h;
  int pitch;
};

}  // namespace sdl_backend
