#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <xinput.h>

#include <array>
#include <optional>
#include <vector>

#include "forms/controller_input.h"
#include "forms/navigation.h"

namespace win32_backend {

// Game controllers through XInput, loaded at run time (xinput1_4.dll, else
// xinput9_1_0.dll) so that the program still starts where neither exists.
// XInput says nothing when a pad changes: the runtime asks at
// forms::controllerPollInterval's pace, only while its window has focus.
//
// Used on the window's thread.
class XInputPads {
 public:
  using GetState = DWORD(WINAPI*)(DWORD user, XINPUT_STATE* state);

  // The system's XInput, if any.
  XInputPads();
  // Reads pads through `getState` (none: no pads at all).
  explicit XInputPads(GetState getState) : getState_(getState) {}
  ~XInputPads();
  XInputPads(const XInputPads&) = delete;
  XInputPads& operator=(const XInputPads&) = delete;

  bool available() const { return getState_ != nullptr; }
  // Reads every pad: what the buttons pressed and the stick pushed since the
  // last reading ask of the form, in order.
  std::vector<forms::Navigation> poll();
  bool anyConnected() const;

 private:
  struct Pad {
    bool connected = false;
    WORD buttons = 0;
    forms::StickSteps stick;
  };

  HMODULE library_ = nullptr;
  GetState getState_ = nullptr;
  std::array<Pad, XUSER_MAX_COUNT> pads_{};
};

}  // namespace win32_backend
