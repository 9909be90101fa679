#include "forms/controller_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using forms::Navigation;

TEST(ControllerInput, ButtonsAskWhatTheirKeysAsk) {
  using forms::ControllerButton;
  EXPECT_EQ(forms::navigationFor(ControllerButton::DpadUp), Navigation::Previous);
  EXPECT_EQ(forms::navigationFor(ControllerButton::DpadDown), Navigation::Next);
  EXPECT_EQ(forms::navigationFor(ControllerButton::South), Navigation::Activate);
  EXPECT_EQ(forms::navigationFor(ControllerButton::East), Navigation::Cancel);
  EXPECT_EQ(forms::navigationFor(ControllerButton::Start), Navigation::Start);
}

// The stick's positions in turn -> the steps they make: "+" next, "-"
// previous, "." none.
TEST(ControllerInput, TheStickStepsOncePerPush) {
  struct Case {
    const char* what;
    std::vector<int> positions;
    std::string steps;
  };
  const std::vector<Case> cases{
      {"pushed down and held", {0, 20000, 32767, 30000}, ".+.."},
      {"pushed up and held", {-20000, -32768}, "-."},
      {"pushed, back to the centre, pushed again", {20000, 0, 20000}, "+.+"},
      {"wobbling around the threshold", {17000, 15000, 17000, 9000, 17000}, "+...."},
      {"resting a little off centre", {7000, 12000, 15999, -15999}, "...."},
      {"flicked straight across", {20000, -20000, 20000}, "+-+"},
      {"back inside the centre releases it", {20000, 7999, 16000}, "+.+"},
  };
  for (const Case& c : cases) {
    forms::StickSteps stick;
    std::string steps;
    for (int y : c.positions) {
      const std::optional<Navigation> step = stick.move(y);
      steps += !step                           ? '.'
               : *step == Navigation::Next     ? '+'
               : *step == Navigation::Previous ? '-'
                                               : '?';
    }
    EXPECT_EQ(steps, c.steps) << c.what;
  }
}

TEST(ControllerInput, PolledOnlyWithFocusAndOftenOnlyWithAController) {
  struct Case {
    bool focused, connected, toldOfPlugging;
    std::optional<int> interval;
  };
  for (const Case& c :
       {Case{false, false, false, std::nullopt}, Case{false, true, false, std::nullopt},
        Case{false, true, true, std::nullopt}, Case{true, false, false, 1000},
        Case{true, false, true, std::nullopt}, Case{true, true, false, 16},
        Case{true, true, true, 16}}) {
    EXPECT_EQ(forms::controllerPollInterval(c.focused, c.connected, c.toldOfPlugging), c.interval)
        << c.focused << c.connected << c.toldOfPlugging;
  }
}

}  // namespace
