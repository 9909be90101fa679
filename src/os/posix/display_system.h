#pragma once

#include <functional>
#include <string>

namespace os {

// The window systems the launcher shows its window on, and how.
enum class DisplaySystem {
  X11,      // the X11 shell
  Wayland,  // the Wayland shell
};

using Lookup = std::function<const char*(const char*)>;

// SDL_VIDEODRIVER's "x11" or "wayland" (the first of a list), as a player
// asks for it there for every SDL game; otherwise Wayland where
// WAYLAND_DISPLAY is set (also beside Xwayland's DISPLAY), else X11 where
// DISPLAY is. Throws base::Failure where no display is named at all.
DisplaySystem chooseDisplaySystem(const Lookup& environment);

// Whether X11 is tried where the Wayland display chosen cannot be reached,
// or offers no windows the launcher can show (no xdg_wm_base, say): where
// DISPLAY is named too and Wayland was not asked for (a terminal that kept
// the WAYLAND_DISPLAY of an earlier session, a compositor of another kind).
bool x11AfterUnreachableWayland(const Lookup& environment);

// The displays the environment names, as "WAYLAND_DISPLAY=wayland-1, DISPLAY=:0".
std::string namedDisplays(const Lookup& environment);

// Where a display is named but cannot be had, what failed is the connection
// to it: "cannot connect to the display (DISPLAY=:0): why".
std::string noDisplayMessage(const Lookup& environment, const char* why);

}  // namespace os
