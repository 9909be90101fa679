#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

#include "backends/sdl/ttf_library.h"

namespace sdl_backend {

template <auto Free>
struct SdlDeleter {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter<SDL_FreeSurface>>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_DestroyWindow>>;
struct FontCloser {
  void operator()(TTF_Font* font) const { ttfLibrary().closeFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

}  // namespace sdl_backend
