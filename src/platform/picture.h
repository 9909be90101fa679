#pragma once

#include <span>

#include "platform/sdl_handles.h"

namespace platform {

// Every prepared picture is 32-bit XRGB, the format of X11 window surfaces,
// so that drawing it is a plain copy.
inline constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_RGB888;

// Decodes a JPEG at its own size.
SurfacePtr decodePicture(std::span<const unsigned char> encoded);

// Decodes a JPEG at the smallest of the decoder's M/8 scales that is not
// smaller than w × h: less memory and work than decoding a large picture whole.
SurfacePtr decodePictureAtLeast(std::span<const unsigned char> encoded, int w, int h);

// A copy of `picture` stretched to w × h, aspect ratio not kept.
SurfacePtr stretchPicture(SDL_Surface* picture, int w, int h);

// A JPEG decoded and stretched to exactly w × h.
SurfacePtr preparePicture(std::span<const unsigned char> encoded, int w, int h);

}  // namespace platform
