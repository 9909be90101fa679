#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "forms/key_input.h"

namespace x11_shell {

// The key of a key event that the form answers, if it is one.
std::optional<forms::NavigationKey> navigationKeyOf(const XKeyEvent& key);

}  // namespace x11_shell
