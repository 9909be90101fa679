/*
 * Finds SDL_ttf's functions at run time. load() gathers them with the text of whatever went wrong,
 * and ttfLibrary() keeps that one result, so a failed load is not retried: each later call throws
 * the same problem.
 */
#include "backends/sdl/ttf_library.h"

#include <string>

#include "forms/failure.h"
#include "os/posix/loaded_library.h"

namespace sdl_backend {
namespace {

struct Loaded {
  TtfLibrary library{};
  std::string problem;  // empty: loaded and started
};

Loaded load() {
  Loaded loaded;
  os::LoadedLibrary found("libSDL2_ttf-2.0.so.0", "SDL_ttf");
  decltype(&::TTF_Init) init = nullptr;
  found.find("TTF_Init", init);
  TtfLibrary& l = loaded.library;
  found.find("TTF_OpenFontDPI", l.openFontDpi);
  found.find("TTF_CloseFont", l.closeFont);
  found.find("TTF_RenderUTF8_Blended", l.renderUtf8Blended);
  loaded.problem = found.problem();
  // init may still be null after a failed lookup, so the problem is tested before the call.
  if (loaded.problem.empty() && init() != 0) {
    loaded.problem = std::string("cannot start fonts: ") + TTF_GetError();
  }
  return loaded;
}

}  // namespace

const TtfLibrary& ttfLibrary() {
  static const Loaded loaded = load();
  if (!loaded.problem.empty()) throw forms::Failure(loaded.problem);
  return loaded.library;
}

}  // namespace sdl_backend
