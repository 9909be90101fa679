/*
 * Maps XKB symbols to the form's navigation keys and to the message panel's keys through two
 * separate switches that share no state. Return and the keypad's Enter count as one key in both.
 */
#include "backends/wayland/wayland_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace wayland_shell {

std::optional<forms::NavigationKey> navigationKeyOf(std::uint32_t symbol) {
  using forms::NavigationKey;
  switch (symbol) {
    case XKB_KEY_Down:
      return NavigationKey::Down;
    case XKB_KEY_Up:
      return NavigationKey::Up;
    // Shift+Tab is Tab with Shift held, whatever the layout names it.
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
      return NavigationKey::Tab;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return NavigationKey::Return;
    case XKB_KEY_space:
      return NavigationKey::Space;
    case XKB_KEY_Escape:
      return NavigationKey::Escape;
    // No value, rather than a key of its own, tells the caller that the symbol does not navigate.
    default:
      return std::nullopt;
  }
}

boxes::MessagePanel::Key panelKeyOf(std::uint32_t symbol) {
  using Key = boxes::MessagePanel::Key;
  switch (symbol) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return Key::Return;
    case XKB_KEY_Escape:
      return Key::Escape;
    case XKB_KEY_space:
      return Key::Space;
    // Arrows and Tab land here too.
    default:
      return Key::Other;
  }
}

}  // namespace wayland_shell
