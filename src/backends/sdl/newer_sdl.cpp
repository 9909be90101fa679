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

const char* gameControllerPath(SDL_GameController* controller) {
  using PathFunction = const char* (*)(SDL_GameController*);
  static const PathFunction path = newerFunction<PathFunction>("SDL_GameControllerPath");
  return path ? path(controller) : nullptr;
}

}  // namespace sdl
