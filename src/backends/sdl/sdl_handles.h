#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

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
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter<TTF_CloseFont>>;

}  // namespace sdl_backend
