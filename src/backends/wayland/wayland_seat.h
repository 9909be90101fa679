#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "backends/wayland/arrow_cursor.h"
#include "backends/wayland/key_map.h"
#include "forms/key_repeat.h"

struct wl_keyboard;
struct wl_keyboard_listener;
struct wl_pointer;
struct wl_pointer_listener;
struct wl_seat;
struct wl_surface;
struct wl_touch;
struct wl_touch_listener;

namespace wayland_shell {

class WaylandDisplay;

// What the player does to the window, as the seat tells it: facts, whose
// meaning is the form host's.
struct InputEvent {
  enum class Kind {
    Press,
    Release,
    KeyDown,
    KeyUp,
    FocusGained,
    FocusLost,
    TouchDown,
    TouchMotion,
    TouchUp,
    TouchCancel
  };
  Kind kind;
  int x = 0, y = 0;          // Press, Release, TouchDown, TouchMotion: in the window's units
  std::int32_t finger = 0;   // Touch*
  std::uint32_t code = 0;    // KeyDown, KeyUp: evdev's
  std::uint32_t symbol = 0;  // KeyDown: XKB's keysym
  bool shift = false;        // KeyDown
  bool repeated = false;     // KeyDown: a held key's repeat
  std::vector<std::uint32_t> keysDown{};  // FocusGained: the keys down as it came
};

// The seat's pointer, keyboard and touch screen over one surface: the left
// button, the keys (with the keyboard's layout, and repeated as the
// compositor's settings ask: Wayland leaves a held key's repeat to the
// client), the keyboard's focus, and the fingers (compositors do not turn
// them into a pointer for a client that can take them). Nothing is handled while the compositor's
// events are dispatched: what they tell waits in events() for the runtime, which may run a
// command's nested loop (a box) from there.
//
// Threads: the user-interface thread only.
class WaylandSeat {
 public:
  // `outputScale`: the integer scale of the outputs the surface is on,
  // which the arrow is drawn at.
  WaylandSeat(WaylandDisplay& display, wl_surface* surface, std::function<int()> outputScale);
  ~WaylandSeat();
  WaylandSeat(const WaylandSeat&) = delete;
  WaylandSeat& operator=(const WaylandSeat&) = delete;

  std::deque<InputEvent>& events() { return events_; }
  bool focused() const { return focused_; }
  // The arrow drawn again where the outputs' scale changed under it.
  void rescaleCursor();
  // Milliseconds until a held key repeats (0: now); none while none repeats.
  std::optional<int> untilRepeat() const;
  // Queues the held key's repeats that are due.
  void repeatDue();

 private:
  // Follows the display's seat in use and its devices.
  void follow();
  // Takes and lets go the devices of from_ to match `caps`.
  void devices(std::uint32_t caps);
  void onButton(std::uint32_t button, std::uint32_t state);
  void onKey(std::uint32_t key, std::uint32_t state);
  void onTouch(InputEvent::Kind kind, std::int32_t finger, double x = 0, double y = 0);

  static const ::wl_pointer_listener kPointerListener;
  static const ::wl_keyboard_listener kKeyboardListener;
  static const ::wl_touch_listener kTouchListener;

  WaylandDisplay& display_;
  wl_surface* surface_;
  wl_seat* from_ = nullptr;  // the seat the devices are of
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_touch* touch_ = nullptr;
  ArrowCursor cursor_;
  KeyMap keys_;
  std::deque<InputEvent> events_;
  std::function<int()> outputScale_;
  std::uint32_t enterSerial_ = 0;
  int cursorScale_ = 0;  // the scale the arrow was last drawn at
  bool over_ = false;    // the pointer is over the surface
  double x_ = 0, y_ = 0;
  bool focused_ = false;
  forms::KeyRepeat repeat_;  // at the compositor's settings
};

}  // namespace wayland_shell
