// A held key's repeats where the client makes them (Wayland).
#include "forms/key_repeat.h"

#include <gtest/gtest.h>

namespace {

using forms::KeyRepeat;
using std::chrono::milliseconds;

constexpr std::uint32_t kDown = 108, kUp = 103;

class KeyRepeatTest : public ::testing::Test {
 protected:
  KeyRepeatTest() { repeat.configure(25, milliseconds(600)); }
  KeyRepeat::Clock::time_point at(int ms) const { return start + milliseconds(ms); }

  KeyRepeat repeat;
  const KeyRepeat::Clock::time_point start{};
};

TEST_F(KeyRepeatTest, RepeatsAfterTheDelayThenAtTheRate) {
  repeat.press(kDown, true, at(0));
  EXPECT_EQ(repeat.untilNext(at(0)), 600);
  EXPECT_EQ(repeat.due(at(599)), std::nullopt);
  EXPECT_EQ(repeat.due(at(600)), kDown);
  EXPECT_EQ(repeat.untilNext(at(600)), 40);  // 25 a second
  EXPECT_EQ(repeat.due(at(620)), std::nullopt);
  EXPECT_EQ(repeat.due(at(640)), kDown);
}

// A loop that was held up gets one repeat, not all it missed.
TEST_F(KeyRepeatTest, ALateLoopGetsOneRepeat) {
  repeat.press(kDown, true, at(0));
  EXPECT_EQ(repeat.due(at(2000)), kDown);
  EXPECT_EQ(repeat.due(at(2000)), std::nullopt);
  EXPECT_EQ(repeat.untilNext(at(2000)), 40);
}

TEST_F(KeyRepeatTest, StopsWhenTheKeyGoesUpOrAnotherGoesDown) {
  repeat.press(kDown, true, at(0));
  repeat.release(kUp);  // another key's release changes nothing
  EXPECT_EQ(repeat.untilNext(at(0)), 600);
  repeat.release(kDown);
  EXPECT_EQ(repeat.untilNext(at(0)), std::nullopt);
  EXPECT_EQ(repeat.due(at(700)), std::nullopt);

  repeat.press(kDown, true, at(0));
  repeat.press(kUp, false, at(100));  // Shift, say: no repeat of its own
  EXPECT_EQ(repeat.due(at(700)), std::nullopt);
}

// A compositor that sets the rate to 0 turns repeating off.
TEST_F(KeyRepeatTest, ARateOfZeroRepeatsNothing) {
  repeat.press(kDown, true, at(0));
  repeat.configure(0, milliseconds(600));
  EXPECT_EQ(repeat.untilNext(at(0)), std::nullopt);
  repeat.press(kDown, true, at(0));
  EXPECT_EQ(repeat.due(at(5000)), std::nullopt);
}

}  // namespace
