#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace raster {

// A picture as 32-bit 0xAARRGGBB pixels, top row first.
struct ArgbPicture {
  int w = 0, h = 0;
  std::vector<std::uint32_t> argb;
};

// An uncompressed Windows bitmap (8-bit with a palette, 24- or 32-bit; rows
// bottom-up or top-down), opaque. None for anything else or a short file.
std::optional<ArgbPicture> decodeBmp(std::span<const unsigned char> file);

}  // namespace raster
