#pragma once

#include <SDL_ttf.h>

#include <memory>

namespace sdl_backend {

// SDL_ttf, loaded and started on first use rather than linked with the
// launcher: it and the font libraries below it (FreeType, HarfBuzz and theirs)
// then load on the thread that prepares the labels, while the main thread
// brings the window up. Kept up for the life of the process.
//
// SDL_ttf is not thread-safe: all its fonts share one FreeType library, yet
// two renderers' workers may open fonts and draw captions at once (a scaled
// display or a changed Wayland output builds a second renderer while the
// first one's worker is still busy). So every SDL_ttf call in the program goes
// through these members, and each holds one process-wide lock for the call;
// nothing else may call SDL_ttf.
class TtfLibrary {
 public:
  struct Functions {
    decltype(&::TTF_OpenFontDPI) openFontDpi;
    decltype(&::TTF_CloseFont) closeFont;
    decltype(&::TTF_RenderUTF8_Blended) renderUtf8Blended;
  };
  explicit TtfLibrary(const Functions& functions) : functions_(functions) {}

  TTF_Font* openFontDpi(const char* file, int points, unsigned hdpi, unsigned vdpi) const;
  void closeFont(TTF_Font* font) const;
  SDL_Surface* renderUtf8Blended(TTF_Font* font, const char* text, SDL_Color colour) const;

 private:
  Functions functions_;
};

// Loads and starts SDL_ttf once, on whichever thread asks first (the others
// wait for it). Throws os::MissingLibrary where it cannot be loaded, and
// Failure where it cannot be started.
const TtfLibrary& ttfLibrary();

struct FontCloser {
  void operator()(TTF_Font* font) const { ttfLibrary().closeFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

}  // namespace sdl_backend
