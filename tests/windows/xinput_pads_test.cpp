// The XInput pads' reading: what new presses and stick pushes ask of the
// form, through a stand-in for XInputGetState (no controller can be made
// under Wine), and the system's own XInput found at run time.
#include "backends/win32/xinput_pads.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using forms::Navigation;
using win32_backend::XInputPads;

struct FakePad {
  bool connected = false;
  WORD buttons = 0;
  SHORT stickY = 0;  // XInput's: up is positive
};
std::array<FakePad, XUSER_MAX_COUNT> fakePads;

DWORD WINAPI fakeGetState(DWORD user, XINPUT_STATE* state) {
  const FakePad& pad = fakePads.at(user);
  if (!pad.connected) return ERROR_DEVICE_NOT_CONNECTED;
  *state = XINPUT_STATE{};
  state->Gamepad.wButtons = pad.buttons;
  state->Gamepad.sThumbLY = pad.stickY;
  return ERROR_SUCCESS;
}

class XInputPadsTest : public ::testing::Test {
 protected:
  void SetUp() override { fakePads = {}; }
  // The pad in slot 1 held as given, then read.
  std::vector<Navigation> hold(WORD buttons, SHORT stickY = 0) {
    fakePads[1] = {true, buttons, stickY};
    return pads_.poll();
  }
  XInputPads pads_{fakeGetState};
};

using Steps = std::vector<Navigation>;

TEST_F(XInputPadsTest, NoPadAsksNothing) {
  EXPECT_EQ(pads_.poll(), Steps{});
  EXPECT_FALSE(pads_.anyConnected());
}

// Each button asks once when pressed, not while held, again when pressed again.
TEST_F(XInputPadsTest, APressAsksOnce) {
  struct Case {
    WORD button;
    Navigation asked;
  };
  for (const Case c :
       {Case{XINPUT_GAMEPAD_DPAD_UP, Navigation::Previous},
        Case{XINPUT_GAMEPAD_DPAD_DOWN, Navigation::Next},
        Case{XINPUT_GAMEPAD_A, Navigation::Activate}, Case{XINPUT_GAMEPAD_B, Navigation::Cancel},
        Case{XINPUT_GAMEPAD_START, Navigation::Start}}) {
    XInputPads pads(fakeGetState);
    fakePads[1] = {true, 0, 0};
    EXPECT_EQ(pads.poll(), Steps{});
    EXPECT_TRUE(pads.anyConnected());
    fakePads[1].buttons = c.button;
    EXPECT_EQ(pads.poll(), Steps{c.asked}) << c.button;
    EXPECT_EQ(pads.poll(), Steps{}) << c.button << " held";
    fakePads[1].buttons = 0;
    EXPECT_EQ(pads.poll(), Steps{}) << c.button << " let go";
    fakePads[1].buttons = c.button;
    EXPECT_EQ(pads.poll(), Steps{c.asked}) << c.button << " again";
  }
}

TEST_F(XInputPadsTest, ButtonsPressedTogetherAskInTurn) {
  hold(0);
  EXPECT_EQ(hold(XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_DPAD_DOWN | XINPUT_GAMEPAD_X),
            (Steps{Navigation::Next, Navigation::Cancel}));
}

// A pad's first reading, and one plugged in again, only says how it is held.
TEST_F(XInputPadsTest, WhatIsHeldWhenAPadComesAsksNothing) {
  EXPECT_EQ(hold(XINPUT_GAMEPAD_A, -30000), Steps{});
  fakePads[1].connected = false;
  EXPECT_EQ(pads_.poll(), Steps{});
  EXPECT_FALSE(pads_.anyConnected());
  EXPECT_EQ(hold(XINPUT_GAMEPAD_A), Steps{});
  EXPECT_EQ(hold(0), Steps{});
  EXPECT_EQ(hold(XINPUT_GAMEPAD_A), Steps{Navigation::Activate});
}

// XInput's stick points up: pushed down (negative) is the next command.
TEST_F(XInputPadsTest, TheStickStepsOncePerPush) {
  hold(0);
  EXPECT_EQ(hold(0, -30000), Steps{Navigation::Next});
  EXPECT_EQ(hold(0, -32768), Steps{});
  EXPECT_EQ(hold(0, 0), Steps{});
  EXPECT_EQ(hold(0, 32767), Steps{Navigation::Previous});
}

TEST(XInputPadsSystem, WineAndWindowsHaveXInput) {
  const XInputPads pads;
  EXPECT_TRUE(pads.available());
}

}  // namespace
