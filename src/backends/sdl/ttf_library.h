#pragma once

#include <SDL_ttf.h>

namespace sdl_backend {

// SDL_ttf, loaded and started on first use rather than linked with the
// launcher: it and the font libraries below it (FreeType, HarfBuzz and theirs)
// then load on the thread that prepares the labels, while the main thread
// brings the window up. Kept up for the life of the process.
struct TtfLibrary {
  decltype(&::TTF_OpenFontDPI) openFontDpi;
  decltype(&::TTF_CloseFont) closeFont;
  decltype(&::TTF_RenderUTF8_Blended) renderUtf8Blended;
};

// Loads and starts SDL_ttf once, on whichever thread asks first (the others
// wait for it). Throws Failure where it cannot be loaded or started.
const TtfLibrary& ttfLibrary();

}  // namespace sdl_backend
