#include "os/posix/display_system.h"

#include <string_view>

#include "base/failure.h"

namespace os {
namespace {

constexpr const char* kNoDisplay = "no display available (set DISPLAY or WAYLAND_DISPLAY)";

bool named(const Lookup& environment, const char* variable) {
  const char* value = environment(variable);
  return value && *value;
}

}  // namespace

DisplaySystem chooseDisplaySystem(const Lookup& environment) {
  if (named(environment, "SDL_VIDEODRIVER")) {
    const std::string_view drivers = environment("SDL_VIDEODRIVER");
    const std::string_view first = drivers.substr(0, drivers.find(','));
    if (first == "x11") return DisplaySystem::X11;
    if (first == "wayland") return DisplaySystem::Wayland;
  }
  if (named(environment, "WAYLAND_DISPLAY")) return DisplaySystem::Wayland;
  if (named(environment, "DISPLAY")) return DisplaySystem::X11;
  throw base::Failure(kNoDisplay);
}

bool x11AfterUnreachableWayland(const Lookup& environment) {
  if (!named(environment, "DISPLAY")) return false;
  if (!named(environment, "SDL_VIDEODRIVER")) return true;
  const std::string_view drivers = environment("SDL_VIDEODRIVER");
  return drivers.substr(0, drivers.find(',')) != "wayland";
}

std::string namedDisplays(const Lookup& environment) {
  std::string displays;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    if (const char* value = environment(variable)) {
      displays += (displays.empty() ? "" : ", ") + std::string(variable) + "=" + value;
    }
  }
  return displays;
}

std::string noDisplayMessage(const Lookup& environment, const char* why) {
  const std::string displays = namedDisplays(environment);
  if (displays.empty()) return kNoDisplay;
  std::string message = "cannot connect to the display (" + displays + ")";
  if (why && *why) message += std::string(": ") + why;
  return message;
}

}  // namespace os
