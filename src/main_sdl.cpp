#define SDL_MAIN_HANDLED
#include <atomic>
#include <exception>

#include "backends/sdl/shell/sdl_runtime.h"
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
  // A signal ends the program through its host, or before there is one (a
  // display that takes the connection and never answers) at once.
  static std::atomic<forms::FormHost*> host = nullptr;
  os::watchTerminationSignals([] {
    if (forms::FormHost* ending = host.load()) ending->endProgram(0);
    os::endProcessNow(0);
  });
  try {
    // Never destroyed: the program ends in the host's ending.
    auto* runtime = new sdl_backend::SdlRuntime(launcher::oDarkDesign());
    host = &runtime->host();
    auto* form = new launcher::oDark(runtime->host());
    runtime->run(*form);
  } catch (const std::exception& e) {
    // No window, no host: nothing to stop first.
    sdl_backend::reportFailure(e);
    os::endProcessNow(1);
  }
}
