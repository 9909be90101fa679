#define SDL_MAIN_HANDLED
#include <exception>

#include "backends/sdl/sdl_runtime.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"
#include "os/posix/environment.h"
#include "os/posix/signals.h"
#include "os/posix/standard_descriptors.h"

int main() {
  // Before anything takes descriptor 0, 1 or 2 for a file of its own.
  os::openClosedStandardDescriptors();
  // While the process has one thread.
  os::ignoreBrokenPipes();
  os::holdTerminationSignals();
  os::settleLauncherEnvironment();
  try {
    // Never destroyed: the program ends in the host's ending.
    auto* runtime = new sdl_backend::SdlRuntime(launcher::oDarkDesign());
    auto* form = new launcher::oDark(runtime->host());
    runtime->run(*form);
  } catch (const std::exception& e) {
    // No window, no host: nothing to stop first.
    sdl_backend::reportFailure(e);
    os::endProcessNow(1);
  }
}
