#define SDL_MAIN_HANDLED
#include <exception>
#include <iostream>

#include "backends/sdl/sdl_runtime.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"
#include "os/posix/environment.h"
#include "os/posix/signals.h"

int main() {
  // While the process has one thread.
  os::ignoreBrokenPipes();
  os::endOnTerminationSignals();
  os::settleSessionBus();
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
