#pragma once

#include <SDL.h>

#include "forms/runtime.h"
#include "recording_form.h"

namespace testing_support {

// SDL's virtual joystick, described as a game controller: its device index.
inline int attachVirtualPad() {
  SDL_VirtualJoystickDesc pad{};
  pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  pad.naxes = SDL_CONTROLLER_AXIS_MAX;
  pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  return SDL_JoystickAttachVirtualEx(&pad);
}

// A form that records its commands; where asked, its first one puts up a
// box, as a command that fails does.
class BoxingForm : public RecordingForm {
 public:
  void click(forms::ControlId control) override {
    RecordingForm::click(control);
    if (boxOnFirstClick && clicks.size() == 1) {
      boxAnswered = boxOnFirstClick->messageBox("message", forms::kOkOnly, "title") == 1;
    }
  }
  forms::Runtime* boxOnFirstClick = nullptr;
  bool boxAnswered = false;
};

}  // namespace testing_support
