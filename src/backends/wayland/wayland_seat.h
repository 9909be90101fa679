#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "backends/wayland/arrow_cursor.h"
#include "backends/wayland/key_map.h"
#include "forms/key_repeat.h"

struct wl_keyboard;
struct wl_keyboard_listener;
struct wl_pointer;
struct wl_pointer_listener;
struct wl_seat;
struct wl_surface;

namespace wayland_shell {

class WaylandDisplay;

// What the player does to the window, as the seat tells it.
struct InputEvent {
  enum class Kind { Press, Release, Key };
  Kind kind;
  int x = 0, y = 0;          // Press, Release: in the window's units
  std::uint32_t symbol = 0;  // Key: XKB's keysym
  bool shift = false;        // Key
  bool repeated = false;     // Key: a held key's repeat
};

// The seat's pointer and keyboard over one surface: the left button, the
// keys (with the keyboard's layout, and repeated as the compositor's
// settings ask: Wayland leaves a held key's repeat to the client) and the
// keyboard's focus. Nothing is handled while the compositor's events are
// dispatched: what they tell waits in events() for the runtime, which may
// run a command's nested loop (a box) from there.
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
  void capabilities(std::uint32_t caps);
  void onButton(std::uint32_t button, std::uint32_t state);
  void onKey(std::uint32_t key, std::uint32_t state);

  static const ::wl_pointer_listener kPointerListener;
  static const ::wl_keyboard_listener kKeyboardListener;

  WaylandDisplay& display_;
  wl_surface* surface_;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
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
