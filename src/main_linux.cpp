#include <atomic>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "backends/wayland/wayland_display.h"
#include "backends/wayland/wayland_runtime.h"
#include "backends/x11/x11_runtime.h"
#include "forms/failure.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"
#include "os/posix/display_system.h"
#include "os/posix/environment.h"
#include "os/posix/signals.h"
#include "os/posix/standard_descriptors.h"

namespace {

std::atomic<forms::FormHost*> host = nullptr;

// The launcher's own window on X11; the pictures and fonts are prepared
// while the display connects.
[[noreturn]] void runOnX11(const forms::FormDesign& design) {
  auto renderer = std::make_unique<raster::FormRenderer>(design, 1.0);
  std::optional<x11_shell::X11Display> display = x11_shell::X11Display::open();
  if (!display) throw forms::Failure(os::noDisplayMessage(std::getenv, nullptr));
  // Never destroyed: the program ends in the host's ending.
  auto* runtime = new x11_shell::X11Runtime(design, std::move(*display), std::move(renderer));
  host = &runtime->host();
  runtime->run(*new launcher::oDark(runtime->host()));
}

// The launcher's own window on Wayland, or on X11 where no compositor
// answers, or one answers without windows, and an X display is named too.
// The connection comes first (two round trips): the outputs' scale tells
// the pictures' and fonts' size.
[[noreturn]] void runOnWayland(const forms::FormDesign& design) {
  std::unique_ptr<wayland_shell::WaylandDisplay> display;
  std::optional<std::string> unusable;
  try {
    display = wayland_shell::WaylandDisplay::connect();
  } catch (const wayland_shell::WaylandDisplay::Unusable& failure) {
    unusable = failure.what();  // the connection is closed by now
  }
  if (!display && os::x11AfterUnreachableWayland(std::getenv)) runOnX11(design);
  if (unusable) throw forms::Failure(*unusable);
  if (!display) throw forms::Failure(os::noDisplayMessage(std::getenv, nullptr));
  auto renderer = std::make_unique<raster::FormRenderer>(design, display->largestScale());
  // Never destroyed: the program ends in the host's ending.
  auto* runtime =
      new wayland_shell::WaylandRuntime(design, std::move(display), std::move(renderer));
  host = &runtime->host();
  runtime->run(*new launcher::oDark(runtime->host()));
}

}  // namespace

int main() {
  // Before anything takes descriptor 0, 1 or 2 for a file of its own.
  os::openClosedStandardDescriptors();
  // While the process has one thread.
  os::ignoreBrokenPipes();
  os::holdTerminationSignals();
  os::settleLauncherEnvironment();
  // A signal ends the program through its host, or before there is one (a
  // display that takes the connection and never answers) at once.
  os::watchTerminationSignals([] {
    if (forms::FormHost* ending = host.load()) ending->endProgram(0);
    os::endProcessNow(0);
  });
  try {
    const forms::FormDesign& design = launcher::oDarkDesign();
    if (os::chooseDisplaySystem(std::getenv) == os::DisplaySystem::X11) runOnX11(design);
    runOnWayland(design);
  } catch (const std::exception& e) {
    std::cerr << "launcher: " << e.what() << '\n';
    os::endProcessNow(1);
  }
}
