#include "backends/win32/xinput_pads.h"

#include <utility>

namespace win32_backend {
namespace {

struct ButtonBit {
  WORD bit;
  forms::ControllerButton button;
};

constexpr std::array<ButtonBit, 5> kButtons{{
    {XINPUT_GAMEPAD_DPAD_UP, forms::ControllerButton::DpadUp},
    {XINPUT_GAMEPAD_DPAD_DOWN, forms::ControllerButton::DpadDown},
    {XINPUT_GAMEPAD_A, forms::ControllerButton::South},
    {XINPUT_GAMEPAD_B, forms::ControllerButton::East},
    {XINPUT_GAMEPAD_START, forms::ControllerButton::Start},
}};

}  // namespace

XInputPads::XInputPads() {
  for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
    library_ = LoadLibraryW(name);
    if (library_) break;
  }
  if (!library_) return;
  getState_ = reinterpret_cast<GetState>(
      reinterpret_cast<void (*)()>(GetProcAddress(library_, "XInputGetState")));
}

XInputPads::~XInputPads() {
  if (library_) FreeLibrary(library_);
}

std::vector<forms::Navigation> XInputPads::poll() {
  std::vector<forms::Navigation> asked;
  if (!getState_) return asked;
  for (DWORD user = 0; user < pads_.size(); ++user) {
    Pad& pad = pads_[user];
    XINPUT_STATE state{};
    if (getState_(user, &state) != ERROR_SUCCESS) {
      pad = Pad{};
      continue;
    }
    const WORD buttons = state.Gamepad.wButtons;
    // A pad's first reading only says how it is held: nothing is pressed by it.
    const WORD pressed = pad.connected ? WORD(buttons & ~pad.buttons) : WORD{0};
    for (const ButtonBit& b : kButtons) {
      if (pressed & b.bit) asked.push_back(forms::navigationFor(b.button));
    }
    // XInput's stick points up; the form's steps count downwards.
    const int down = -int(state.Gamepad.sThumbLY);
    if (const auto step = pad.stick.move(down); step && pad.connected) asked.push_back(*step);
    pad.connected = true;
    pad.buttons = buttons;
  }
  return asked;
}

bool XInputPads::anyConnected() const {
  for (const Pad& pad : pads_) {
    if (pad.connected) return true;
  }
  return false;
}

}  // namespace win32_backend
