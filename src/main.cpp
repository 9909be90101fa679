#define SDL_MAIN_HANDLED
#include <exception>
#include <iostream>

#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"
#include "platform/sdl_runtime.h"

int main() {
  try {
    platform::SdlRuntime runtime(launcher::oDarkDesign());
    launcher::oDark form(runtime);
    runtime.start(form);
    runtime.runEventLoop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "launcher: " << e.what() << '\n';
    return 1;
  }
}
