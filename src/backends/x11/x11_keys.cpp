#include "backends/x11/x11_keys.h"

#include <X11/keysym.h>

namespace x11_shell {

std::optional<forms::NavigationKey> navigationKeyOf(const XKeyEvent& key) {
  using forms::NavigationKey;
  // The key's own symbol, unshifted: Shift+Tab is Tab with Shift held.
  XKeyEvent copy = key;
  switch (XLookupKeysym(&copy, 0)) {
    case XK_Down:
      return NavigationKey::Down;
    case XK_Up:
      return NavigationKey::Up;
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return NavigationKey::Tab;
    case XK_Return:
    case XK_KP_Enter:
      return NavigationKey::Return;
    case XK_space:
      return NavigationKey::Space;
    case XK_Escape:
      return NavigationKey::Escape;
    default:
      return std::nullopt;
  }
}

}  // namespace x11_shell
