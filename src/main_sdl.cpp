#define SDL_MAIN_HANDLED
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "backends/sdl/sdl_runtime.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"
#include "os/posix/environment.h"
#include "os/posix/missing_library.h"
#include "os/posix/signals.h"
#include "os/posix/standard_descriptors.h"

int main() {
  // Before anything takes descriptor 0, 1 or 2 for a file of its own.
  os::openClosedStandardDescriptors();
  // While the process has one thread.
  os::ignoreBrokenPipes();
  os::endOnTerminationSignals();
  os::settleLauncherEnvironment();
  try {
    sdl_backend::SdlRuntime runtime(launcher::oDarkDesign());
    launcher::oDark form(runtime.host());
    runtime.start(form);
    runtime.runEventLoop();
    // Ending is immediate: the system lets go of the window, the display and
    // the audio device. SDL's own teardown would race with requests still on
    // their way: a wake-up it sent to the window on its second display
    // connection fails once the window is gone, and Xlib ends the process
    // with status 1 when that connection closes.
    std::fflush(nullptr);
    std::_Exit(0);
  } catch (const os::MissingLibrary& e) {
    // Started from a menu or a file manager, a player sees no standard error.
    std::cerr << "launcher: " << e.what() << '\n';
    sdl_backend::showStartFailureBox(e.title(), e.advice());
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "launcher: " << e.what() << '\n';
    return 1;
  }
}
