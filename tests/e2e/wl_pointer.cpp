// A pointer for a headless Wayland compositor, through wlroots' virtual
// pointer protocol: the test's mouse. It stays connected so that the seat
// keeps one pointer all along, and reads commands from standard input:
//   click X Y    move to X Y of the layout, press and release the left button
//   press X Y    move to X Y and press the left button
//   release X Y  move to X Y and release it
// answering "ok" once the compositor has taken the events.
// Usage: wl_pointer LAYOUT_WIDTH LAYOUT_HEIGHT
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The protocol's two interfaces, as its description gives them; no
// generated code of it is installed anywhere.
extern const wl_interface kVirtualPointer;
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointer};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", nullptr},
};
const wl_interface kManager{"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", nullptr},        {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", nullptr},
};
const wl_interface kVirtualPointer{"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};

enum Request : std::uint32_t { kCreate = 0, kMotionAbsolute = 1, kButton = 2, kFrame = 4 };
constexpr std::uint32_t kPressed = 1, kReleased = 0;

struct Globals {
  wl_proxy* manager = nullptr;
  wl_seat* seat = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::string_view(interface) == kManager.name) {
    globals->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManager, 1));
  } else if (std::string_view(interface) == wl_seat_interface.name && !globals->seat) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};

std::uint32_t now = 0;  // event times only need to grow

void frame(wl_proxy* pointer) {
  wl_proxy_marshal_flags(pointer, kFrame, nullptr, 1, 0);
}

void button(wl_proxy* pointer, std::uint32_t state) {
  wl_proxy_marshal_flags(pointer, kButton, nullptr, 1, 0, ++now, BTN_LEFT, state);
  frame(pointer);
}

// Moves to X Y and presses, releases or clicks; false for another command.
bool act(wl_proxy* pointer, const std::string& command, std::uint32_t x, std::uint32_t y,
         std::uint32_t width, std::uint32_t height) {
  if (command != "click" && command != "press" && command != "release") return false;
  wl_proxy_marshal_flags(pointer, kMotionAbsolute, nullptr, 1, 0, ++now, x, y, width, height);
  frame(pointer);
  if (command != "release") button(pointer, kPressed);
  if (command != "press") button(pointer, kReleased);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: wl_pointer LAYOUT_WIDTH LAYOUT_HEIGHT\n";
    return 2;
  }
  const auto width = std::uint32_t(std::stoul(argv[1]));
  const auto height = std::uint32_t(std::stoul(argv[2]));
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::cerr << "wl_pointer: no Wayland display\n";
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (!globals.manager) {
    std::cerr << "wl_pointer: the compositor has no virtual pointers\n";
    return 1;
  }
  auto* pointer = wl_proxy_marshal_flags(globals.manager, kCreate, &kVirtualPointer, 1, 0,
                                         globals.seat, nullptr);
  wl_display_roundtrip(display);
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    std::uint32_t x = 0, y = 0;
    if (!(words >> command >> x >> y) || !act(pointer, command, x, y, width, height)) {
      std::cerr << "wl_pointer: cannot read: " << line << '\n';
      return 2;
    }
    if (wl_display_roundtrip(display) < 0) {
      std::cerr << "wl_pointer: the compositor went away\n";
      return 1;
    }
    std::cout << "ok" << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}
