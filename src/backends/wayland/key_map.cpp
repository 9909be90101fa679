/*
 * Turns evdev key codes into XKB symbols in one of two ways, chosen by whether state_ is set.
 * take() builds context, keymap and state in turn and keeps all three or none; modifiers() then
 * feeds the compositor's masks to the state, which symbol() and shift() query. Without a state, a
 * small fixed table and the Shift flag kept by press() answer instead. A state or keymap exists
 * only once library() has succeeded, so the queries use its result unchecked.
 */
#include "backends/wayland/key_map.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include "os/posix/loaded_library.h"

namespace wayland_shell {
namespace {

// evdev's codes (linux/input-event-codes.h) of the keys the launcher reads.
constexpr std::uint32_t kEscape = 1, kTab = 15, kEnter = 28, kLeftShift = 42, kRightShift = 54,
                        kSpace = 57, kKeypadEnter = 96, kUp = 103, kDown = 108;
// XKB numbers evdev's codes from 8.
constexpr std::uint32_t kXkbOffset = 8;

// Shift changes Tab alone: code 15 gives Tab, or ISO_Left_Tab with Shift. A key outside the table
// gives XKB_KEY_NoSymbol, which is 0.
std::uint32_t usSymbol(std::uint32_t key, bool shift) {
  switch (key) {
    case kEscape:
      return XKB_KEY_Escape;
    case kTab:
      return shift ? XKB_KEY_ISO_Left_Tab : XKB_KEY_Tab;
    case kEnter:
      return XKB_KEY_Return;
    case kSpace:
      return XKB_KEY_space;
    case kKeypadEnter:
      return XKB_KEY_KP_Enter;
    case kUp:
      return XKB_KEY_Up;
    case kDown:
      return XKB_KEY_Down;
    default:
      return XKB_KEY_NoSymbol;
  }
}

}  // namespace

struct KeyMap::Library {
  os::LoadedLibrary so{"libxkbcommon.so.0", "libxkbcommon"};
  decltype(&xkb_context_new) contextNew = nullptr;
  decltype(&xkb_context_unref) contextUnref = nullptr;
  decltype(&xkb_keymap_new_from_string) keymapFromString = nullptr;
  decltype(&xkb_keymap_unref) keymapUnref = nullptr;
  decltype(&xkb_keymap_key_repeats) keyRepeats = nullptr;
  decltype(&xkb_state_new) stateNew = nullptr;
  decltype(&xkb_state_unref) stateUnref = nullptr;
  decltype(&xkb_state_update_mask) updateMask = nullptr;
  decltype(&xkb_state_key_get_one_sym) oneSymbol = nullptr;
  decltype(&xkb_state_mod_name_is_active) modifierActive = nullptr;

  Library() {
    so.find("xkb_context_new", contextNew);
    so.find("xkb_context_unref", contextUnref);
    so.find("xkb_keymap_new_from_string", keymapFromString);
    so.find("xkb_keymap_unref", keymapUnref);
    so.find("xkb_keymap_key_repeats", keyRepeats);
    so.find("xkb_state_new", stateNew);
    so.find("xkb_state_unref", stateUnref);
    so.find("xkb_state_update_mask", updateMask);
    so.find("xkb_state_key_get_one_sym", oneSymbol);
    so.find("xkb_state_mod_name_is_active", modifierActive);
  }
};

const KeyMap::Library* KeyMap::library() {
  return os::loadedOnce<Library>();
}

KeyMap::~KeyMap() {
  drop();
}

// Lets go in the reverse of the order take() builds in, and nulls the pointers so that a repeated
// call does nothing.
void KeyMap::drop() {
  const Library* xkb = library();
  if (!xkb) return;
  if (state_) xkb->stateUnref(state_);
  if (keymap_) xkb->keymapUnref(keymap_);
  if (context_) xkb->contextUnref(context_);
  state_ = nullptr;
  keymap_ = nullptr;
  context_ = nullptr;
}

// A size of 0, a missing library or a failed mapping leaves the previous keymap in use. Text that
// does not compile comes after drop(), so the keys then fall back to the US table.
void KeyMap::take(int fd, std::uint32_t size) {
  const Library* xkb = size > 0 ? library() : nullptr;
  void* text = xkb ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  // A mapping outlives its descriptor, so this one close serves success and failure alike.
  close(fd);
  if (text == MAP_FAILED) return;
  drop();
  // No include paths of the system's: the keymap is complete as sent.
  context_ = xkb->contextNew(
      xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
  if (context_) {
    keymap_ = xkb->keymapFromString(context_, static_cast<const char*>(text),
                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  // The compiled keymap no longer needs the text.
  munmap(text, size);
  if (keymap_) state_ = xkb->stateNew(keymap_);
  if (!state_) drop();
}

void KeyMap::modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                       std::uint32_t group) {
  // The compositor sends a single group, passed as the locked layout with the depressed and
  // latched ones at 0.
  if (state_) library()->updateMask(state_, depressed, latched, locked, 0, 0, group);
}

std::uint32_t KeyMap::symbol(std::uint32_t key) const {
  if (!state_) return usSymbol(key, shiftDown_);
  // Up, evdev code 103, is asked for as 111.
  return library()->oneSymbol(state_, key + kXkbOffset);
}

bool KeyMap::shift() const {
  if (!state_) return shiftDown_;
  // The answer is -1 where the keymap has no such modifier, hence the comparison with 0.
  return library()->modifierActive(state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
}

bool KeyMap::repeats(std::uint32_t key) const {
  if (!keymap_) return key != kLeftShift && key != kRightShift;
  return library()->keyRepeats(keymap_, key + kXkbOffset) != 0;
}

// Noted with a keymap too, so the flag is current if a later take() loses it.
void KeyMap::press(std::uint32_t key, bool down) {
  if (key == kLeftShift || key == kRightShift) shiftDown_ = down;
}

}  // namespace wayland_shell
