#pragma once

#include <cstdint>
#include <optional>

#include "forms/navigation.h"

namespace forms {

// A game controller's buttons that the form answers, named by where they sit
// (SDL's and XInput's layouts alike: South is A on an Xbox pad, Cross on a
// PlayStation one).
enum class ControllerButton { DpadUp, DpadDown, South, East, Start };

// The D-pad moves the focus, A runs the focused command, B runs the
// cancelling one (Exit), Start the starting one (Play Game).
constexpr Navigation navigationFor(ControllerButton button) {
  switch (button) {
    case ControllerButton::DpadUp:
      return Navigation::Previous;
    case ControllerButton::DpadDown:
      return Navigation::Next;
    case ControllerButton::South:
      return Navigation::Activate;
    case ControllerButton::East:
      return Navigation::Cancel;
    case ControllerButton::Start:
      break;
  }
  return Navigation::Start;
}

// The left stick's vertical axis as steps of the focus: one step each time
// it is pushed well away from the centre, none while it is held there, and
// again only once it has come back near the centre (so that a stick resting
// a little off centre, or wobbling around the threshold, does not step).
class StickSteps {
 public:
  // `y` from -32768 (up) to 32767 (down), as SDL and XInput report it
  // (XInput's own axis points up: negate it first).
  std::optional<Navigation> move(int y);

  static constexpr int kPushed = 16000;  // about half way
  static constexpr int kCentred = 8000;  // about a quarter

 private:
  int held_ = 0;  // -1 pushed up, 1 pushed down, 0 near the centre
};

// What decides how often the controllers are asked for their state.
struct ControllerNews {
  bool focused = false;
  bool connected = false;  // one or more controllers are open
  // The system tells when a controller is plugged in.
  bool toldOfPlugging = false;
  // The system tells when any connected controller has new input.
  bool toldOfInput = false;
  // It has told of input that is still to be read.
  bool inputWaiting = false;
};

// How often the controllers are asked for their state, where the system does
// not hand it over by itself (SDL with its own 1 ms polling turned off,
// XInput): never while the window has no focus. A connected controller whose
// input the system does not tell of is asked often enough to feel immediate;
// told input is read at the same pace at most, so that a stick in motion
// costs no more. While none is connected, one is looked for once a second,
// unless the system tells when one is plugged in. Milliseconds; none means
// wait for the window's events alone.
constexpr std::optional<int> controllerPollInterval(const ControllerNews& news) {
  if (!news.focused) return std::nullopt;
  if (news.inputWaiting || (news.connected && !news.toldOfInput)) return 16;
  if (news.toldOfPlugging) return std::nullopt;
  return 1000;
}

}  // namespace forms
