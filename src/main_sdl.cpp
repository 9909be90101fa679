#define SDL_MAIN_HANDLED
#include <exception>
#include <iostream>

#include "backends/sdl/sdl_runtime.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"

int main() {
  try {
    sdl_backend::SdlRuntime runtime(launcher::oDarkDesign());
    launcher::oDark form(runtime);
    runtime.start(form);
    runtime.runEventLoop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "launcher: " << e.what() << '\n';
    return 1;
  }
}
