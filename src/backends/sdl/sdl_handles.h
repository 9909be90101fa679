/*
 * Owns SDL objects through unique_ptr, with the release function fixed at compile time as a
 * template argument, so the deleter holds no state.
 */
#pragma once

#include <SDL.h>

#include <memory>

namespace sdl {

template <auto Free>
struct SdlDeleter {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter<SDL_FreeSurface>>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_DestroyWindow>>;
using GameControllerPtr = std::unique_ptr<SDL_GameController, SdlDeleter<SDL_GameControllerClose>>;

}  // namespace sdl
