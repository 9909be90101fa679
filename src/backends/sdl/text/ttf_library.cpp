#include "backends/sdl/text/ttf_library.h"

#include <mutex>
#include <string>

#include "forms/failure.h"
#include "os/posix/loaded_library.h"
#include "os/posix/missing_library.h"

namespace sdl_backend {
namespace {

// Held for each call into SDL_ttf, whichever thread makes it.
std::mutex ttfCalls;

struct Loaded {
  TtfLibrary library;
  std::string problem;   // empty: loaded and started
  bool missing = false;  // the library or a function of it is not there
};

Loaded load() {
  os::LoadedLibrary found("libSDL2_ttf-2.0.so.0", "SDL_ttf");
  decltype(&::TTF_Init) init = nullptr;
  found.find("TTF_Init", init);
  TtfLibrary::Functions f{};
  found.find("TTF_OpenFontDPI", f.openFontDpi);
  found.find("TTF_CloseFont", f.closeFont);
  found.find("TTF_RenderUTF8_Blended", f.renderUtf8Blended);
  Loaded loaded{TtfLibrary(f), found.problem(), !found.problem().empty()};
  // Unlocked: ttfLibrary()'s one-time start runs it, before any other call can be made.
  if (loaded.problem.empty() && init() != 0) {
    loaded.problem = std::string("cannot start fonts: ") + TTF_GetError();
  }
  return loaded;
}

}  // namespace

TTF_Font* TtfLibrary::openFontDpi(const char* file, int points, unsigned hdpi,
                                  unsigned vdpi) const {
  std::lock_guard lock(ttfCalls);
  return functions_.openFontDpi(file, points, hdpi, vdpi);
}

void TtfLibrary::closeFont(TTF_Font* font) const {
  std::lock_guard lock(ttfCalls);
  functions_.closeFont(font);
}

SDL_Surface* TtfLibrary::renderUtf8Blended(TTF_Font* font, const char* text,
                                           SDL_Color colour) const {
  std::lock_guard lock(ttfCalls);
  return functions_.renderUtf8Blended(font, text, colour);
}

const TtfLibrary& ttfLibrary() {
  static const Loaded loaded = load();
  if (loaded.missing) {
    throw os::MissingLibrary(loaded.problem, "SDL_ttf", "draws its text",
                             {"libsdl2-ttf-2.0-0", "SDL2_ttf", "sdl2_ttf"});
  }
  if (!loaded.problem.empty()) throw forms::Failure(loaded.problem);
  return loaded.library;
}

}  // namespace sdl_backend
