#pragma once

#include <cstdint>

namespace raster {

// How a window's pixels lie in memory: the channels' masks within a pixel of
// bitsPerPixel (8, 16, 24 or 32), stored most significant byte first or last.
struct PixelFormat {
  std::uint32_t redMask, greenMask, blueMask;
  int bitsPerPixel;
  bool msbFirst;
};

// Whether 0xAARRGGBB words in the host's byte order already are this format (no conversion).
bool isNative32(const PixelFormat& format);

// One row of w pixels converted into `format` (bytes at `to`), channels rounded to the mask's
// width.
void convertRow(const std::uint32_t* from, unsigned char* to, int w, const PixelFormat& format);

}  // namespace raster
