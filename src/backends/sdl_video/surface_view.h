#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "forms/failure.h"
#include "raster/pixels.h"

namespace sdl_video {

// An SDL surface's pixels for the renderer, which draws 32-bit 0xAARRGGBB
// words only (any other layout would swap or mangle the colours).
inline raster::PixelView surfaceView(SDL_Surface* surface) {
  if (!surface) throw forms::Failure(std::string("no surface to draw on: ") + SDL_GetError());
  const SDL_PixelFormat& f = *surface->format;
  if (f.BytesPerPixel != 4 || f.Rmask != 0x00FF0000u || f.Gmask != 0x0000FF00u ||
      f.Bmask != 0x000000FFu) {
    throw forms::Failure(std::string("cannot draw on a surface of format ") +
                         SDL_GetPixelFormatName(f.format) + ": it needs 32-bit XRGB or ARGB");
  }
  return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
}

}  // namespace sdl_video
