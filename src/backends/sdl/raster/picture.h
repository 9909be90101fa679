#pragma once

#include <span>

#include "backends/sdl/sdl_handles.h"

namespace sdl_backend {

// Every prepared picture is 32-bit XRGB, the format of X11 window surfaces,
// so that drawing it is a plain copy.
inline constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_RGB888;

// Decodes a JPEG at its own size.
SurfacePtr decodePicture(std::span<const unsigned char> encoded);

// A scale the decoder can decode at: num / denom.
struct DecodeScale {
  int num, denom;
};

// The smallest of the decoder's M/8 scales at which a pictureW × pictureH
// picture still covers w × h (or 1/1: never larger than whole).
DecodeScale decodeScaleFor(int pictureW, int pictureH, int w, int h);

// A copy of `picture` stretched to w × h, aspect ratio not kept.
SurfacePtr stretchPicture(SDL_Surface* picture, int w, int h);

// A JPEG decoded at decodeScaleFor() and stretched linearly to exactly w × h,
// aspect ratio not kept.
SurfacePtr preparePicture(std::span<const unsigned char> encoded, int w, int h);

}  // namespace sdl_backend
