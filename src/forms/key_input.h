#pragma once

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

}  // namespace forms
