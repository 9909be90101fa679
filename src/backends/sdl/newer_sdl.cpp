#include "backends/sdl/newer_sdl.h"

#include "os/posix/loaded_library.h"

namespace sdl {
namespace {

// `symbol` of the SDL the process runs with, or null.
template <typename Function>
Function newerFunction(const char* symbol) {
  Function function = nullptr;
  os::LoadedLibrary("libSDL2-2.0.so.0", "SDL").find(symbol, function);
  return function;
}

}  // namespace

void windowSizeInPixels(SDL_Window* window, int* w, int* h) {
  using SizeFunction = void (*)(SDL_Window*, int*, int*);
  static const SizeFunction inPixels = newerFunction<SizeFunction>("SDL_GetWindowSizeInPixels");
  if (inPixels) {
    inPixels(window, w, h);
  } else {
    SDL_GL_GetDrawableSize(window, w, h);
  }
}

const char* gameControllerPath(SDL_GameController* controller) {
  using PathFunction = const char* (*)(SDL_GameController*);
  static const PathFunction path = newerFunction<PathFunction>("SDL_GameControllerPath");
  return path ? path(controller) : nullptr;
}

}  // namespace sdl
