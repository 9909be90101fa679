#pragma once

#include <cstdint>
#include <optional>

#include "forms/navigation.h"

namespace forms {

// The keys the form answers, whatever the system calls them (Return stands
// for the keypad's Enter too).
enum class NavigationKey { Down, Up, Tab, Return, Space, Escape };

// Down and Tab move the focus on, Up and Shift+Tab back; Return and Space run
// the focused command, Escape the cancelling one (Exit). A key held down runs
// its command once: its repeats only move the focus.
constexpr std::optional<Navigation> navigationForKey(NavigationKey key, bool shift, bool repeated) {
  switch (key) {
    case NavigationKey::Down:
      return Navigation::Next;
    case NavigationKey::Up:
      return Navigation::Previous;
    case NavigationKey::Tab:
      return shift ? Navigation::Previous : Navigation::Next;
    case NavigationKey::Return:
    case NavigationKey::Space:
      if (repeated) return std::nullopt;
      return Navigation::Activate;
    case NavigationKey::Escape:
      if (repeated) return std::nullopt;
      return Navigation::Cancel;
  }
  return std::nullopt;
}

// X's keysyms, which XKB's are: both Linux shells name keys by them.
constexpr std::optional<NavigationKey> navigationKeyOfKeysym(std::uint32_t keysym) {
  switch (keysym) {
    case 0xff54:  // Down
      return NavigationKey::Down;
    case 0xff52:  // Up
      return NavigationKey::Up;
    // Shift+Tab is Tab with Shift held, whatever the layout names it.
    case 0xff09:  // Tab
    case 0xfe20:  // ISO_Left_Tab
      return NavigationKey::Tab;
    case 0xff0d:  // Return
    case 0xff8d:  // KP_Enter
      return NavigationKey::Return;
    case 0x0020:  // space
      return NavigationKey::Space;
    case 0xff1b:  // Escape
      return NavigationKey::Escape;
    default:
      return std::nullopt;
  }
}

}  // namespace forms
