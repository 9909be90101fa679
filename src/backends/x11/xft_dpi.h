#pragma once

#include <optional>

namespace x11_shell {

// The DPI the desktop asks for in an X resource string (the RESOURCE_MANAGER
// property): its Xft.dpi, which GNOME, KDE and Xfce set for their scale
// setting. None where the resources name no usable value.
std::optional<double> xftDpi(const char* resources);

}  // namespace x11_shell
