#pragma once

#include <span>

#include "platform/sdl_handles.h"

namespace platform {

// Decodes an embedded JPEG into a surface of `format`.
SurfacePtr decodePicture(std::span<const unsigned char> encoded, Uint32 format);

// A copy of `picture` stretched to w × h, aspect ratio not kept.
SurfacePtr stretchPicture(SDL_Surface* picture, int w, int h);

}  // namespace platform
