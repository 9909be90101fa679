/*
 * Checks how controller input becomes form navigation: fixed button meanings, stick positions
 * turned into single steps, and how often to poll. The last two run tables of cases, each labelled
 * so that a failure names its row.
 */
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
  // The rows pin two thresholds. A released stick steps at 16000 but not at 15999; once pushed, it
  // is still held at 9000 and released at 7999. So 17000, 15000, 17000, 9000, 17000 makes one
  // step, while 20000, 7999, 16000 makes two. A push to the opposite side steps at once, with no
  // stop at the centre.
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
    // A new stick for each case, since it remembers a push from one move to the next.
    forms::StickSteps stick;
    std::string steps;
    for (int y : c.positions) {
      const std::optional<Navigation> step = stick.move(y);
      // No expected string holds '?', so any other navigation fails the case.
      steps += !step                           ? '.'
               : *step == Navigation::Next     ? '+'
               : *step == Navigation::Previous ? '-'
                                               : '?';
    }
    EXPECT_EQ(steps, c.steps) << c.what;
  }
}

TEST(ControllerInput, PolledOnlyWithFocusAndOftenOnlyForInputNotToldOf) {
  struct Case {
    const char* what;
    forms::ControllerNews news;
    // Milliseconds between polls, or nullopt for no polling.
    std::optional<int> interval;
  };
  // Without focus nothing is polled, even with input waiting. With it, a connected controller
  // whose input is not told of, or is still waiting, asks for 16; otherwise plugging not told of
  // asks for 1000.
  const std::vector<Case> cases{
      {"no focus", {.connected = true}, std::nullopt},
      {"no focus, input waiting",
       {.connected = true, .toldOfInput = true, .inputWaiting = true},
       std::nullopt},
      {"none connected, plugging not told", {.focused = true}, 1000},
      {"none connected, plugging told", {.focused = true, .toldOfPlugging = true}, std::nullopt},
      {"connected, input not told",
       {.focused = true, .connected = true, .toldOfPlugging = true},
       16},
      {"connected, input told",
       {.focused = true, .connected = true, .toldOfPlugging = true, .toldOfInput = true},
       std::nullopt},
      {"connected, input told, plugging not told",
       {.focused = true, .connected = true, .toldOfInput = true},
       1000},
      {"connected, input told and waiting",
       {.focused = true,
        .connected = true,
        .toldOfPlugging = true,
        .toldOfInput = true,
        .inputWaiting = true},
       16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(forms::controllerPollInterval(c.news), c.interval) << c.what;
  }
}

}  // namespace
