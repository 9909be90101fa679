// The test's fingers, mouse and keyboard under KWin, through its fake-input
// protocol (org_kde_kwin_fake_input): KWin makes one input device of each
// client bound to it, with a pointer, a keyboard and a touch screen, which
// the seat offers while the client stays connected. Reads commands from
// standard input, in global compositor coordinates:
//   tap X Y [MS]     a finger down at X Y, up after MS milliseconds (none by default)
//   cancel X Y       a finger down at X Y, then the touch cancelled
//   click X Y        the pointer to X Y, the left button pressed and released
//   press X Y        the pointer to X Y, the left button pressed
//   release X Y      the pointer to X Y, the left button released
//   move X Y         the pointer to X Y
//   key CODE         the key of evdev code CODE pressed and released
//   keydown CODE     pressed alone
//   keyup CODE       released alone
// answering "ok" once KWin has taken the events.
// Usage: kwin_touch
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "fake-input-client-protocol.h"

namespace {

// touch_down, touch_up and keyboard_key came with version 2 to 4.
constexpr std::uint32_t kVersion = 4;
constexpr std::uint32_t kPressed = 1, kReleased = 0;

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto** input = static_cast<org_kde_kwin_fake_input**>(data);
  if (std::string_view(interface) == org_kde_kwin_fake_input_interface.name &&
      version >= kVersion) {
    *input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kVersion));
  }
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};

struct Fingers {
  wl_display* display;
  org_kde_kwin_fake_input* input;
  // Each touch its own id, as a screen gives a new finger one.
  std::uint32_t next_id = 0;

  std::uint32_t down(double x, double y) {
    const std::uint32_t id = next_id++;
    org_kde_kwin_fake_input_touch_down(input, id, wl_fixed_from_double(x), wl_fixed_from_double(y));
    org_kde_kwin_fake_input_touch_frame(input);
    return id;
  }

  // Held: what is sent so far reaches KWin now, not with the finger's lifting.
  void hold(long ms) {
    wl_display_flush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

  void up(std::uint32_t id) {
    org_kde_kwin_fake_input_touch_up(input, id);
    org_kde_kwin_fake_input_touch_frame(input);
  }

  void pointerTo(double x, double y) {
    org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                    wl_fixed_from_double(y));
  }
};

// Carries out one command line; false where it cannot be read.
bool act(Fingers& fingers, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  if (!(words >> command)) return false;
  if (command == "key" || command == "keydown" || command == "keyup") {
    std::uint32_t code = 0;
    if (!(words >> code)) return false;
    if (command != "keyup") org_kde_kwin_fake_input_keyboard_key(fingers.input, code, kPressed);
    if (command != "keydown") org_kde_kwin_fake_input_keyboard_key(fingers.input, code, kReleased);
    return true;
  }
  double x = 0, y = 0;
  if (!(words >> x >> y)) return false;
  if (command == "tap") {
    long ms = 0;
    words >> ms;
    const std::uint32_t id = fingers.down(x, y);
    if (ms > 0) fingers.hold(ms);
    fingers.up(id);
  } else if (command == "cancel") {
    fingers.down(x, y);
    org_kde_kwin_fake_input_touch_cancel(fingers.input);
  } else if (command == "click" || command == "press" || command == "release" ||
             command == "move") {
    fingers.pointerTo(x, y);
    if (command == "click" || command == "press")
      org_kde_kwin_fake_input_button(fingers.input, BTN_LEFT, kPressed);
    if (command == "click" || command == "release")
      org_kde_kwin_fake_input_button(fingers.input, BTN_LEFT, kReleased);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::cerr << "kwin_touch: no Wayland display\n";
    return 1;
  }
  org_kde_kwin_fake_input* input = nullptr;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &input);
  wl_display_roundtrip(display);
  if (!input) {
    std::cerr << "kwin_touch: the compositor offers no org_kde_kwin_fake_input version " << kVersion
              << '\n';
    return 1;
  }
  // KWin drops a client's events until it is authenticated (granted at once
  // with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
  org_kde_kwin_fake_input_authenticate(input, "kwin_touch", "end-to-end tests");
  wl_display_roundtrip(display);
  std::cout << "ready" << std::endl;

  Fingers fingers{display, input};
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!act(fingers, line)) {
      std::cerr << "kwin_touch: cannot read: " << line << '\n';
      return 2;
    }
    if (wl_display_roundtrip(display) < 0) {
      std::cerr << "kwin_touch: the compositor went away\n";
      return 1;
    }
    std::cout << "ok" << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}
