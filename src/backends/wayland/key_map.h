#pragma once

#include <cstdint>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace wayland_shell {

// The keyboard's layout as the compositor hands it over (an XKB keymap),
// read with libxkbcommon, loaded when the first keymap comes. Where it cannot
// be loaded, the keys are read by their evdev codes in a US layout, which
// names the navigation keys alike in every layout.
//
// Threads: the user-interface thread only.
class KeyMap {
 public:
  KeyMap() = default;
  ~KeyMap();
  KeyMap(const KeyMap&) = delete;
  KeyMap& operator=(const KeyMap&) = delete;

  // A keymap in XKB's text format, `size` bytes at `fd` (which is closed).
  void take(int fd, std::uint32_t size);
  void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                 std::uint32_t group);
  // The symbol (XKB's keysym) of the key with evdev code `key`, as the
  // modifiers now make it (Shift+Tab is ISO_Left_Tab); 0 for none.
  std::uint32_t symbol(std::uint32_t key) const;
  bool shift() const;
  // Whether the layout repeats the key held down (the compositor's repeat
  // settings apply to those only).
  bool repeats(std::uint32_t key) const;
  // The key went down or up (for Shift without a keymap).
  void press(std::uint32_t key, bool down);

 private:
  struct Library;
  static const Library* library();
  void drop();

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  bool shiftDown_ = false;  // without a keymap: either Shift key held
};

}  // namespace wayland_shell
