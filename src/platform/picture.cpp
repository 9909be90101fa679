#include "platform/picture.h"

#include <SDL_image.h>

#include <string>

#include "platform/failure.h"

namespace platform {

SurfacePtr decodePicture(std::span<const unsigned char> encoded, Uint32 format) {
  SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
  SurfacePtr decoded(IMG_Load_RW(rw, 1));
  if (!decoded) throw Failure(std::string("cannot decode picture: ") + IMG_GetError());
  SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), format, 0));
  if (!converted) throw Failure(std::string("cannot convert picture: ") + SDL_GetError());
  return converted;
}

SurfacePtr stretchPicture(SDL_Surface* picture, int w, int h) {
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, picture->format->format));
  if (!out || SDL_SoftStretchLinear(picture, nullptr, out.get(), nullptr) != 0) {
    throw Failure(std::string("cannot stretch picture: ") + SDL_GetError());
  }
  return out;
}

}  // namespace platform
