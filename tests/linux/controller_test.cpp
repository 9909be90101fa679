// A game controller driving the real runtime: SDL's virtual joystick, made a
// game controller, plugged in once the window shows; the window is in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backends/controllers/game_controllers.h"
#include "backends/offscreen/offscreen_runtime.h"
#include "launcher/o_dark_design.h"
#include "recording_form.h"
#include "virtual_pad.h"

namespace {

using namespace launcher::control;

using testing_support::attachVirtualPad;

enum class Input { Up, Down, A, B, Start, StickDown, StickUp, StickCentre };

class ControllerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No window of SDL's has the keyboard's focus.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  }

  void SetUp() override {
    runtime_ = std::make_unique<offscreen::OffscreenRuntime>(launcher::oDarkDesign(), 1.0);
    runtime_->start(form_);
    plugIn();
  }

  void TearDown() override {
    unplug();
    runtime_.reset();
  }

  void plugIn() {
    const int index = attachVirtualPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    runtime_->handlePendingEvents();  // the runtime opens it as a controller
  }

  void unplug() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    runtime_->handlePendingEvents();
  }

  void button(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(joystick_, b, SDL_PRESSED);
    runtime_->handlePendingEvents();
    SDL_JoystickSetVirtualButton(joystick_, b, SDL_RELEASED);
    runtime_->handlePendingEvents();
  }

  void stick(Sint16 y) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
    runtime_->handlePendingEvents();
  }

  void give(Input input) {
    switch (input) {
      case Input::Up:
        return button(SDL_CONTROLLER_BUTTON_DPAD_UP);
      case Input::Down:
        return button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
      case Input::A:
        return button(SDL_CONTROLLER_BUTTON_A);
      case Input::B:
        return button(SDL_CONTROLLER_BUTTON_B);
      case Input::Start:
        return button(SDL_CONTROLLER_BUTTON_START);
      case Input::StickDown:
        return stick(30000);
      case Input::StickUp:
        return stick(-30000);
      case Input::StickCentre:
        return stick(0);
    }
  }

  RecordingForm form_;
  std::unique_ptr<offscreen::OffscreenRuntime> runtime_;
  SDL_Joystick* joystick_ = nullptr;
};

struct Case {
  const char* what;
  std::vector<Input> inputs;
  std::vector<forms::ControlId> clicks;
};

// Failures name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

class ControllerCommands : public ControllerTest, public ::testing::WithParamInterface<Case> {};

// The focus starts on Play Game and wraps; A runs the focused command, B
// Exit, Start Play Game; the stick steps once per push.
TEST_P(ControllerCommands, RunWhatTheInputsAsk) {
  for (Input input : GetParam().inputs) give(input);
  EXPECT_EQ(form_.clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ControllerCommands,
    ::testing::Values(
        Case{"DpadDownTwiceThenA", {Input::Down, Input::Down, Input::A}, {UpdateGame}},
        Case{"DpadUpWrapsToExit", {Input::Up, Input::A}, {ExitLauncher}},
        Case{"AAtOnceRunsPlayGame", {Input::A}, {PlayGame}},
        Case{"BRunsExit", {Input::Down, Input::B}, {ExitLauncher}},
        Case{"StartRunsPlayGame", {Input::Down, Input::Start}, {PlayGame}},
        Case{"StickHeldDownStepsOnce", {Input::StickDown, Input::A}, {ConfigureGame}},
        Case{"StickPushedTwice",
             {Input::StickDown, Input::StickCentre, Input::StickDown, Input::A},
             {UpdateGame}},
        Case{"StickUp", {Input::StickUp, Input::StickCentre, Input::A}, {ExitLauncher}}),
    [](const auto& info) { return std::string(info.param.what); });

// Once the controller is gone its input is none of the launcher's business,
// and one plugged in again is taken up again.
TEST_F(ControllerTest, AControllerPluggedInAgainIsTakenUpAgain) {
  unplug();
  plugIn();
  give(Input::Down);
  give(Input::A);
  EXPECT_EQ(form_.clicks, std::vector<forms::ControlId>{ConfigureGame});
}

// SDL's virtual joystick has no device node whose input could be watched:
// it is asked for its input on the timer, as a pad is whose node cannot be
// opened.
TEST(GameControllers, APadWithNoDeviceNodeIsAskedOnTheTimer) {
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  controllers::GameControllers controllers;
  controllers.start({});
  const int index = attachVirtualPad();
  ASSERT_GE(index, 0) << SDL_GetError();
  controllers.poll();
  SDL_Event event;
  while (SDL_PollEvent(&event)) controllers.navigation(event);

  const std::optional<int> untilPoll = controllers.untilPoll(false);
  ASSERT_TRUE(untilPoll.has_value()) << "the pad is never asked";
  EXPECT_LE(*untilPoll, 16);
  SDL_JoystickDetachVirtual(index);
}

}  // namespace
