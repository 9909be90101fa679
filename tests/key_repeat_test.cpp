// A held key's repeats where the client makes them (Wayland).
#include "forms/key_repeat.h"

#include <gtest/gtest.h>

#include <optional>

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

// What only a faulty compositor sends is brought into range: no zero period
// (a busy loop), no repeat before the key went down, no delay of weeks.
TEST_F(KeyRepeatTest, SettingsOutOfRangeAreBounded) {
  const struct {
    const char* what;
    int rate, delayMs;
    std::optional<int> first, then;  // ms until the first repeat, and the next
  } cases[] = {
      {"a rate of millions", 2'000'000, 600, 600, 1},
      {"the highest rate", KeyRepeat::kMaxRate, 600, 600, 1},
      {"a negative rate", -5, 600, std::nullopt, std::nullopt},
      {"a negative delay", 25, -1000, 0, 40},
      {"a delay of weeks", 25, 2'000'000'000, 10'000, 40},
  };
  for (const auto& c : cases) {
    KeyRepeat bounded;
    bounded.configure(c.rate, milliseconds(c.delayMs));
    bounded.press(kDown, true, at(0));
    EXPECT_EQ(bounded.untilNext(at(0)), c.first) << c.what;
    if (!c.first) continue;
    EXPECT_EQ(bounded.due(at(*c.first)), kDown) << c.what;
    EXPECT_EQ(bounded.untilNext(at(*c.first)), c.then) << c.what;
  }
}
