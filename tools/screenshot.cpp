// Saves the launcher's window, as a player sees it for one edition, to a PNG,
// drawn at the window's design size or enlarged by SCALE as on a scaled desktop.
// Usage: screenshot 1|2 out.png [SCALE]
#define SDL_MAIN_HANDLED
#include <SDL_image.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "backends/sdl_video/sdl_runtime.h"
#include "backends/sdl_video/surface_view.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"
#include "raster/form_renderer.h"

namespace {

// The window's state after start-up, drawn afresh at `scale`.
sdl::SurfacePtr drawAt(const sdl_video::SdlRuntime& runtime, double scale) {
  const auto& design = launcher::oDarkDesign();
  sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(
      0, forms::toPixels(design.clientWidth, scale), forms::toPixels(design.clientHeight, scale),
      32, SDL_PIXELFORMAT_RGB888));
  if (!surface) throw std::runtime_error(SDL_GetError());
  raster::FormRenderer(design, scale)
      .draw(sdl_video::surfaceView(surface.get()), runtime.host().plan(scale));
  return surface;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (std::string(argv[1]) != "1" && std::string(argv[1]) != "2")) {
    std::cerr << "usage: screenshot 1|2 out.png [SCALE]\n";
    return 2;
  }
  const auto out = std::filesystem::absolute(argv[2]);
  const double scale = argc == 4 ? std::stod(argv[3]) : 1.0;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  try {
    // A game folder that holds the first game or not.
    std::string pattern = (std::filesystem::temp_directory_path() / "screenshot-XXXXXX").string();
    const std::filesystem::path game = mkdtemp(pattern.data());
    if (argv[1][0] == '1') std::ofstream(game / "dvremar.exe") << "MZ";
    std::filesystem::current_path(game);

    sdl_video::SdlRuntime runtime(launcher::oDarkDesign());
    launcher::oDark form(runtime.host());
    runtime.start(form);
    sdl::SurfacePtr scaled;
    if (scale != 1.0) scaled = drawAt(runtime, scale);
    SDL_Surface* picture = scaled ? scaled.get() : SDL_GetWindowSurface(runtime.window());
    const int saved = IMG_SavePNG(picture, out.c_str());
    std::filesystem::remove_all(game);
    if (saved != 0) throw std::runtime_error(IMG_GetError());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "screenshot: " << e.what() << '\n';
    return 1;
  }
}
