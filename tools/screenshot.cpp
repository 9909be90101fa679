// Saves the launcher's window, as a player sees it for one edition, to a PNG.
// Usage: screenshot 1|2 out.png
#define SDL_MAIN_HANDLED
#include <SDL_image.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "backends/sdl/sdl_runtime.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "1" && std::string(argv[1]) != "2")) {
    std::cerr << "usage: screenshot 1|2 out.png\n";
    return 2;
  }
  const auto out = std::filesystem::absolute(argv[2]);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  try {
    // A game folder that holds the first game or not.
    std::string pattern = (std::filesystem::temp_directory_path() / "screenshot-XXXXXX").string();
    const std::filesystem::path game = mkdtemp(pattern.data());
    if (argv[1][0] == '1') std::ofstream(game / "dvremar.exe") << "MZ";
    std::filesystem::current_path(game);

    sdl_backend::SdlRuntime runtime(launcher::oDarkDesign());
    launcher::oDark form(runtime);
    runtime.start(form);
    const int saved = IMG_SavePNG(SDL_GetWindowSurface(runtime.window()), out.c_str());
    std::filesystem::remove_all(game);
    if (saved != 0) throw std::runtime_error(IMG_GetError());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "screenshot: " << e.what() << '\n';
    return 1;
  }
}
