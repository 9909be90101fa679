/*
 * Looks SDL functions up by name in one shared library object, throwing instead of returning null.
 */
#include "backends/sdl/sdl_library.h"

#include "os/posix/loaded_library.h"
#include "os/posix/missing_library.h"

namespace sdl {
namespace {

constexpr const char* kSdlSoname = "libSDL2-2.0.so.0";

os::LoadedLibrary& sdl() {
  // Built on the first call; the language makes threads arriving together wait for that one
  // construction.
  static os::LoadedLibrary library(kSdlSoname, "SDL");
  return library;
}

}  // namespace

void* sdlFunction(const char* symbol) {
  void* function = nullptr;
  sdl().find(symbol, function);
  if (!function) {
    throw os::MissingLibrary(sdl().problem(), "SDL 2",
                             "reads the game controllers and plays the theme",
                             {"libsdl2-2.0-0", "SDL2", "sdl2"});
  }
  return function;
}

}  // namespace sdl
