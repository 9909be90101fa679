#pragma once

namespace forms {

// What a key or a game controller's button asks of a form, whichever device
// it came from.
enum class Navigation {
  Next,      // Down, Tab; the D-pad's or the left stick's down
  Previous,  // Up, Shift+Tab; the D-pad's or the left stick's up
  Activate,  // Return, keypad Enter, Space; a controller's A
  Cancel,    // Escape; a controller's B
  Start,     // a controller's Start
};

}  // namespace forms
