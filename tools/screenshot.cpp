// Saves the launcher's window, as a player sees it for one edition, to a PNG,
// drawn at the window's design size or enlarged by SCALE as on a scaled desktop.
// Usage: screenshot 1|2 out.png [SCALE]
#include <SDL_image.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "backends/offscreen/offscreen_runtime.h"
#include "backends/sdl/sdl_handles.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (std::string(argv[1]) != "1" && std::string(argv[1]) != "2")) {
    std::cerr << "usage: screenshot 1|2 out.png [SCALE]\n";
    return 2;
  }
  const auto out = std::filesystem::absolute(argv[2]);
  const double scale = argc == 4 ? std::stod(argv[3]) : 1.0;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  try {
    // A game folder that holds the first game or not.
    std::string pattern = (std::filesystem::temp_directory_path() / "screenshot-XXXXXX").string();
    const std::filesystem::path game = mkdtemp(pattern.data());
    if (argv[1][0] == '1') std::ofstream(game / "dvremar.exe") << "MZ";
    std::filesystem::current_path(game);

    offscreen::OffscreenRuntime runtime(launcher::oDarkDesign(), scale);
    launcher::oDark form(runtime.host());
    runtime.start(form);
    const raster::PixelBuffer& frame = runtime.frame();
    // XRGB8888 in the machine's byte order, as SDL names it.
    sdl::SurfacePtr picture(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.row(0)), frame.w(),
                                           frame.h(), 32, frame.w() * 4, SDL_PIXELFORMAT_RGB888));
    const int saved = picture ? IMG_SavePNG(picture.get(), out.c_str()) : -1;
    std::filesystem::remove_all(game);
    if (saved != 0) throw std::runtime_error(IMG_GetError());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "screenshot: " << e.what() << '\n';
    return 1;
  }
}
