#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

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

// A virtual pad plugged in beside a shell that the test steps by hand
// (`step`: the shell's handlePendingEvents).
class PadBesideShell {
 public:
  // Call once the shell has started; check joystick() afterwards.
  void plugIn(std::function<void()> step) {
    step_ = std::move(step);
    const int index = attachVirtualPad();
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
    settle();
  }
  SDL_Joystick* joystick() const { return joystick_; }

  // Lets the display's events (the focus) and the pad's arrive.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      step_();
    }
  }

  void pressA() {
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    settle();
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    settle();
  }

  // Presses A again and again from beside a box's own event loop (which
  // the form's command runs from the test's thread) until `answered`.
  void pressAUntil(const bool& answered) {
    std::atomic<bool> done = false;
    std::thread pad([&] {
      while (!done) {
        SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    for (int i = 0; i < 200 && !answered; ++i) settle();
    done = true;
    pad.join();
  }

 private:
  std::function<void()> step_;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace testing_support
