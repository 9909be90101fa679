/*
 * Turns what the compositor tells of a seat's devices into InputEvents, queued in the order they
 * came for the runtime to take from the front. The static listeners get the WaylandSeat back from
 * their data pointer and either update its state or queue an event. Pointer motion is only
 * remembered and read when a button comes, while keys pass through the keyboard map first. The
 * display's watcher calls follow(), which takes or destroys devices and queues the endings that a
 * destroyed device can no longer send. Repeats are made on the client's side: the loop waits for
 * untilRepeat(), then calls repeatDue().
 */
#include "backends/wayland/wayland_seat.h"

#include <unistd.h>
#include <wayland-client.h>

#include <cmath>
#include <utility>

#include "backends/wayland/wayland_display.h"

namespace wayland_shell {
namespace {

constexpr std::uint32_t kLeftButton = 0x110;  // evdev's BTN_LEFT

WaylandSeat* seatOf(void* data) {
  return static_cast<WaylandSeat*>(data);
}

// Rounds down rather than towards zero: 12.75 gives 12, but -0.25 gives -1, so a point just
// outside the left or top edge does not count as unit 0.
int unitsOf(double coordinate) {
  return int(std::floor(coordinate));
}

}  // namespace

// The listeners call only into the seat's own state; see the class comment.
const wl_pointer_listener WaylandSeat::kPointerListener{
    // enter
    [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
       wl_fixed_t y) {
      WaylandSeat* seat = seatOf(data);
      seat->over_ = surface == seat->surface_;
      if (!seat->over_) return;
      seat->x_ = wl_fixed_to_double(x);
      seat->y_ = wl_fixed_to_double(y);
      // Kept because a later change of the cursor must name the serial of the latest enter;
      // rescaleCursor() sends it again.
      seat->enterSerial_ = serial;
      // Read as it enters: the surface's outputs are told before the pointer.
      seat->cursorScale_ = seat->outputScale_();
      seat->cursor_.show(pointer, serial, seat->cursorScale_);
    },
    // leave
    [](void* data, wl_pointer*, std::uint32_t, wl_surface*) { seatOf(data)->over_ = false; },
    // motion
    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
      // A button event carries no position, so onButton() uses the one stored here or on entering.
      seatOf(data)->x_ = wl_fixed_to_double(x);
      seatOf(data)->y_ = wl_fixed_to_double(y);
    },
    // button
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
       std::uint32_t state) { seatOf(data)->onButton(button, state); },
    // axis, frame, axis_source, axis_stop, axis_discrete, axis_value120
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

const wl_keyboard_listener WaylandSeat::kKeyboardListener{
    // keymap
    [](void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
      if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        seatOf(data)->keys_.take(fd, size);
      } else {
        // The received descriptor is the client's to close, and nothing else takes it for a format
        // that is not read.
        close(fd);
      }
    },
    // enter
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array* keys) {
      WaylandSeat* seat = seatOf(data);
      if (surface != seat->surface_) return;
      seat->focused_ = true;
      InputEvent gained{.kind = InputEvent::Kind::FocusGained};
      if (keys) {
        // The array's size is in bytes: 8 bytes hold two key codes.
        const auto* key = static_cast<const std::uint32_t*>(keys->data);
        gained.keysDown.assign(key, key + keys->size / sizeof(std::uint32_t));
        // Shift held as the focus comes still shifts Tab.
        for (const std::uint32_t code : gained.keysDown) seat->keys_.press(code, true);
      }
      seat->events_.push_back(std::move(gained));
    },
    // leave
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
      WaylandSeat* seat = seatOf(data);
      if (surface != seat->surface_) return;
      seat->focused_ = false;
      // The key's release may go to another surface once focus has left, so a repeat still running
      // would have nothing to end it.
      seat->repeat_.stop();
      seat->events_.push_back({.kind = InputEvent::Kind::FocusLost});
    },
    // key
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
       std::uint32_t state) { seatOf(data)->onKey(key, state); },
    // modifiers
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
       std::uint32_t locked,
       std::uint32_t group) { seatOf(data)->keys_.modifiers(depressed, latched, locked, group); },
    // repeat_info
    [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
      seatOf(data)->repeat_.configure(rate, std::chrono::milliseconds(delay));
    },
};

const wl_touch_listener WaylandSeat::kTouchListener{
    // down
    [](void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface, std::int32_t id,
       wl_fixed_t x, wl_fixed_t y) {
      WaylandSeat* seat = seatOf(data);
      if (surface == seat->surface_)
        seat->onTouch(InputEvent::Kind::TouchDown, id, wl_fixed_to_double(x),
                      wl_fixed_to_double(y));
    },
    // up
    [](void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) {
      seatOf(data)->onTouch(InputEvent::Kind::TouchUp, id);
    },
    // motion
    [](void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x, wl_fixed_t y) {
      seatOf(data)->onTouch(InputEvent::Kind::TouchMotion, id, wl_fixed_to_double(x),
                            wl_fixed_to_double(y));
    },
    // frame
    [](void*, wl_touch*) {},
    // cancel
    [](void* data, wl_touch*) { seatOf(data)->onTouch(InputEvent::Kind::TouchCancel, 0); },
    // shape, orientation
    [](void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {},
    [](void*, wl_touch*, std::int32_t, wl_fixed_t) {},
};

WaylandSeat::WaylandSeat(WaylandDisplay& display, wl_surface* surface,
                         std::function<int()> outputScale)
    : display_(display),
      surface_(surface),
      cursor_(display.compositor(), display.shm()),
      outputScale_(std::move(outputScale)) {
  // The watcher hears only of later changes; a seat already there has its devices taken now.
  follow();
  display_.watchSeat([this] { follow(); });
}

WaylandSeat::~WaylandSeat() {
  // The watcher holds this object's pointer, so it goes before anything else does. The display
  // must outlive the seat object.
  display_.watchSeat(nullptr);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (touch_) wl_touch_destroy(touch_);
}

namespace {

// Takes the seat's device where it is offered and lets it go where it went;
// whether it went.
template <typename Device, typename Listener>
bool followDevice(Device*& device, bool offered, Device* (*take)(wl_seat*),
                  const Listener& listener, void* data, wl_seat* seat, void (*destroy)(Device*)) {
  // Asking again with unchanged capabilities does nothing, so a device is never taken twice. With
  // no seat, `offered` must be false, since `take` would be called on null.
  if (offered && !device) {
    device = take(seat);
    // The typed add_listener functions differ for each device, so the template calls the generic
    // one beneath them, which sees a listener as a table of function pointers.
    wl_proxy_add_listener(reinterpret_cast<wl_proxy*>(device),
                          reinterpret_cast<void (**)(void)>(const_cast<Listener*>(&listener)),
                          data);
  } else if (!offered && device) {
    // Destroyed here alone, never released: a compositor that removes a
    // seat may have destroyed its devices already (wlroots 0.15 does, and
    // tells their capabilities after that), and a request on them would end
    // the connection.
    destroy(std::exchange(device, nullptr));
    return true;
  }
  return false;
}

}  // namespace

// Devices come and go with the seat's capabilities (a keyboard plugged in;
// KWin offers touch once something can touch), and all of them with the
// seat (removed, or another with more devices): those of the old one are
// let go before the new one's are taken.
void WaylandSeat::follow() {
  // from_ changes only after the old devices are gone. The display tells of a replacement before
  // it destroys the old seat, so both seats still exist here.
  wl_seat* seat = display_.seat();
  if (seat != from_) devices(0);
  from_ = seat;
  if (seat) devices(display_.seatCapabilities());
}

// Each device is matched on its own. Going from pointer and keyboard (1 | 2 = 3) to pointer alone
// (1) keeps the pointer and destroys the keyboard; 0 lets all three go.
void WaylandSeat::devices(std::uint32_t caps) {
  wl_seat* seat = from_;
  if (followDevice(pointer_, caps & WL_SEAT_CAPABILITY_POINTER, wl_seat_get_pointer,
                   kPointerListener, this, seat, wl_pointer_destroy)) {
    // A destroyed pointer sends no leave, so its effect is made here; the keyboard and touch
    // branches do likewise.
    over_ = false;
  }
  if (followDevice(keyboard_, caps & WL_SEAT_CAPABILITY_KEYBOARD, wl_seat_get_keyboard,
                   kKeyboardListener, this, seat, wl_keyboard_destroy)) {
    repeat_.stop();
    // Queued only if focus was held, so a loss the leave event already told is not told twice.
    if (std::exchange(focused_, false)) events_.push_back({.kind = InputEvent::Kind::FocusLost});
  }
  if (followDevice(touch_, caps & WL_SEAT_CAPABILITY_TOUCH, wl_seat_get_touch, kTouchListener, this,
                   seat, wl_touch_destroy)) {
    // Fingers are not tracked here, so the cancel is queued whether or not one was down.
    events_.push_back({.kind = InputEvent::Kind::TouchCancel});
  }
}

void WaylandSeat::onButton(std::uint32_t button, std::uint32_t state) {
  if (button != kLeftButton || !over_) return;
  const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
  events_.push_back({.kind = pressed ? InputEvent::Kind::Press : InputEvent::Kind::Release,
                     .x = unitsOf(x_),
                     .y = unitsOf(y_)});
}

void WaylandSeat::onKey(std::uint32_t key, std::uint32_t state) {
  const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  // The map learns of the key before its symbol and Shift are read, so the event reflects the
  // state with this key already down.
  keys_.press(key, down);
  if (!down) {
    repeat_.release(key);
    events_.push_back({.kind = InputEvent::Kind::KeyUp, .code = key});
    return;
  }
  // Symbol and Shift are fixed as the key arrives; a modifier changed before the runtime empties
  // the queue does not alter them.
  events_.push_back({.kind = InputEvent::Kind::KeyDown,
                     .code = key,
                     .symbol = keys_.symbol(key),
                     .shift = keys_.shift()});
  repeat_.press(key, keys_.repeats(key), forms::KeyRepeat::Clock::now());
}

void WaylandSeat::onTouch(InputEvent::Kind kind, std::int32_t finger, double x, double y) {
  // Up and cancel come without a position and carry 0, 0 from the defaults.
  events_.push_back({.kind = kind, .x = unitsOf(x), .y = unitsOf(y), .finger = finger});
}

void WaylandSeat::rescaleCursor() {
  if (!over_ || !pointer_) return;
  const int scale = outputScale_();
  // The runtime asks on each turn of its loop, so the arrow is drawn again only for a scale other
  // than the last one shown.
  if (scale == cursorScale_) return;
  cursorScale_ = scale;
  cursor_.show(pointer_, enterSerial_, scale);
}

std::optional<int> WaylandSeat::untilRepeat() const {
  return repeat_.untilNext(forms::KeyRepeat::Clock::now());
}

void WaylandSeat::repeatDue() {
  // Queues at most one repeat a call. Symbol and Shift are looked up anew, so a modifier pressed
  // while the key is held changes its later repeats.
  if (const auto key = repeat_.due(forms::KeyRepeat::Clock::now())) {
    events_.push_back({.kind = InputEvent::Kind::KeyDown,
                       .code = *key,
                       .symbol = keys_.symbol(*key),
                       .shift = keys_.shift(),
                       .repeated = true});
  }
}

}  // namespace wayland_shell
