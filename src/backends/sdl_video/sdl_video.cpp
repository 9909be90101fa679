#include "backends/sdl_video/sdl_video.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "forms/failure.h"
#include "os/posix/display_system.h"
#include "os/posix/missing_library.h"

namespace sdl_video {
namespace {

// SDL quietly falls back to an invisible window when there is no display;
// only an explicit request may choose one.
bool isHeadlessDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

bool videoDriverChosen() {
  return std::getenv("SDL_VIDEODRIVER") != nullptr;
}

forms::Failure noDisplay(const char* why) {
  return forms::Failure(os::noDisplayMessage(std::getenv, why));
}

}  // namespace

void reportFailure(const std::exception& failure) {
  std::cerr << "launcher: " << failure.what() << '\n';
  // Started from a menu or a file manager, a player sees no standard error.
  const auto* missing = dynamic_cast<const os::MissingLibrary*>(&failure);
  if (!missing) return;
  try {
    // Loads SDL where nothing has called it yet.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, missing->title().c_str(),
                             missing->advice().c_str(), nullptr);
  } catch (const os::MissingLibrary&) {
    // Without SDL itself there is no box to show the advice in.
    std::cerr << missing->advice() << '\n';
  }
}

SdlVideo::SdlVideo() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SIGTERM and SIGINT are the host's ending (os::watchTerminationSignals).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A borderless window needs no client-side decorations; under GNOME,
  // libdecor without its plug-ins only complains on standard error.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
  // sdl2-compat sets this to 1 inside SDL_Init, and SDL 3 then hides the
  // compositor's scale: the window would come out 400x299 at scale 2. The
  // launcher draws at the output's pixels itself. Only an override outlasts
  // sdl2-compat's own setting; real SDL 2 knows no such hint.
  SDL_SetHintWithPriority("SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY", "0", SDL_HINT_OVERRIDE);
  // Where a Wayland display is named, the window is a Wayland one, not
  // Xwayland's: real SDL 2 would choose X11 there. SDL 2.0.22 on takes the
  // hint; an older one is started on Wayland again.
  const bool wayland = !videoDriverChosen() && std::getenv("WAYLAND_DISPLAY");
  if (wayland) SDL_SetHint("SDL_VIDEODRIVER", "wayland");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw noDisplay(SDL_GetError());
  if (wayland && std::string_view(SDL_GetCurrentVideoDriver()) != "wayland") {
    SDL_VideoQuit();
    if (SDL_VideoInit("wayland") != 0) throw noDisplay(SDL_GetError());
  }
  if (!videoDriverChosen() && isHeadlessDriver(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    throw noDisplay(nullptr);
  }
}

SdlVideo::~SdlVideo() {
  SDL_Quit();
}

}  // namespace sdl_video
