// What the player's input means: scripts of what a shell reports, and what
// each asks of the form.
#include "forms/input_model.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using forms::ControlId;
using forms::InputModel;
using forms::Navigation;
using forms::NavigationKey;
using Target = InputModel::Target;

constexpr InputModel::KeyCode kReturn = 36, kSpace = 65, kEscape = 9, kDown = 116, kTab = 23,
                              kShiftKey = 50, kLetter = 38;
constexpr ControlId kPlay = 1, kConfigure = 2;
const Target kOnPlay{.command = kPlay}, kOnConfigure{.command = kConfigure}, kOnOk{.ok = true},
    kNowhere{};

// What a shell reports, one fact at a time.
struct KeyDown {
  InputModel::KeyCode code;
  std::optional<NavigationKey> key;
  std::optional<bool> repeat = std::nullopt;  // none: the system does not tell
  bool shift = false;
};
struct KeyUp {
  InputModel::KeyCode code;
};
struct FocusIn {
  std::vector<InputModel::KeyCode> down;
};
struct FocusOut {};
struct Press {
  Target at;
};
struct Release {
  Target at;
};
struct Cancel {};
struct TouchDown {
  int id;
  Target at;
};
struct TouchMotion {
  int id;
  Target at;
};
struct TouchUp {
  int id;
};
struct TouchCancel {};
struct Pad {
  Navigation input;
};
struct BoxShown {};
struct BoxClosed {};
using Fact = std::variant<KeyDown, KeyUp, FocusIn, FocusOut, Press, Release, Cancel, TouchDown,
                          TouchMotion, TouchUp, TouchCancel, Pad, BoxShown, BoxClosed>;

// A key's press and release, fresh.
KeyDown down(InputModel::KeyCode code, std::optional<NavigationKey> key) {
  return {code, key};
}
KeyDown repeat(InputModel::KeyCode code, NavigationKey key) {
  return {code, key, true};
}

// What was asked, as words: "click 1", "next", "activate", "answer".
std::string said(const InputModel::Outcome& o) {
  std::string words;
  if (o.step) {
    static const char* const kSteps[] = {"next", "previous", "activate", "cancel", "start"};
    words += kSteps[int(*o.step)];
  }
  if (o.click) words += "click " + std::to_string(*o.click);
  if (o.answersBox) words += "answer";
  return words;
}

std::vector<std::string> run(const std::vector<Fact>& script) {
  InputModel model;
  std::vector<std::string> asked;
  const auto note = [&](const InputModel::Outcome& o) {
    if (const std::string words = said(o); !words.empty()) asked.push_back(words);
  };
  for (const Fact& fact : script) {
    std::visit(
        [&](const auto& f) {
          using T = std::decay_t<decltype(f)>;
          if constexpr (std::is_same_v<T, KeyDown>)
            note(model.keyDown(f.code, f.key, f.shift, f.repeat));
          if constexpr (std::is_same_v<T, KeyUp>) model.keyUp(f.code);
          if constexpr (std::is_same_v<T, FocusIn>) model.focusGained(f.down);
          if constexpr (std::is_same_v<T, FocusOut>) model.focusLost();
          if constexpr (std::is_same_v<T, Press>) note(model.press(f.at));
          if constexpr (std::is_same_v<T, Release>) note(model.release(f.at));
          if constexpr (std::is_same_v<T, Cancel>) model.cancelPress();
          if constexpr (std::is_same_v<T, TouchDown>) note(model.touchDown(f.id, f.at));
          if constexpr (std::is_same_v<T, TouchMotion>) model.touchMotion(f.id, f.at);
          if constexpr (std::is_same_v<T, TouchUp>) note(model.touchUp(f.id));
          if constexpr (std::is_same_v<T, TouchCancel>) model.touchCancel();
          if constexpr (std::is_same_v<T, Pad>) note(model.pad(f.input));
          if constexpr (std::is_same_v<T, BoxShown>) model.boxShown();
          if constexpr (std::is_same_v<T, BoxClosed>) model.boxClosed();
        },
        fact);
  }
  return asked;
}

using Asked = std::vector<std::string>;
const auto R = NavigationKey::Return;
const auto S = NavigationKey::Space;
const auto E = NavigationKey::Escape;
const auto D = NavigationKey::Down;

TEST(InputModel, ScriptsAskForWhatTheyMean) {
  struct Case {
    const char* what;
    std::vector<Fact> script;
    Asked asked;
  };
  const Case cases[] = {
      // Clicks and taps.
      {"a click", {Press{kOnPlay}, Release{kOnPlay}}, {"click 1"}},
      {"pressed on one command, let go on another", {Press{kOnPlay}, Release{kOnConfigure}}, {}},
      {"a release without a press", {Release{kOnPlay}}, {}},
      {"a press the window lost", {Press{kOnPlay}, Cancel{}, Release{kOnPlay}}, {}},
      {"a tap", {TouchDown{0, kOnPlay}, TouchUp{0}}, {"click 1"}},
      {"a long touch", {TouchDown{4, kOnPlay}, TouchMotion{4, kOnPlay}, TouchUp{4}}, {"click 1"}},
      {"a touch slid off the command",
       {TouchDown{0, kOnPlay}, TouchMotion{0, kNowhere}, TouchUp{0}},
       {}},
      {"a cancelled touch", {TouchDown{0, kOnPlay}, TouchCancel{}, TouchUp{0}}, {}},
      {"a second finger is not followed",
       {TouchDown{0, kNowhere}, TouchDown{1, kOnPlay}, TouchUp{1}, TouchUp{0}},
       {}},
      {"the first finger up frees the next",
       {TouchDown{0, kNowhere}, TouchUp{0}, TouchDown{1, kOnPlay}, TouchUp{1}},
       {"click 1"}},
      // Keys.
      {"Return", {FocusIn{}, down(kReturn, R), KeyUp{kReturn}}, {"activate"}},
      {"Return held: its repeats run nothing more",
       {FocusIn{}, down(kReturn, R), repeat(kReturn, R), repeat(kReturn, R)},
       {"activate"}},
      {"the system says a press is new: a release it never told came before",
       {FocusIn{}, down(kReturn, R), BoxShown{}, BoxClosed{}, KeyDown{kReturn, R, false}},
       {"activate", "activate"}},
      {"a server that tells no repeats: a press of a key down is one",
       {FocusIn{}, down(kReturn, R), down(kReturn, R), KeyUp{kReturn}, down(kReturn, R)},
       {"activate", "activate"}},
      {"Down held moves the focus on",
       {FocusIn{}, down(kDown, D), repeat(kDown, D)},
       {"next", "next"}},
      {"Shift+Tab", {FocusIn{}, KeyDown{kTab, NavigationKey::Tab, false, true}}, {"previous"}},
      {"a key the form does not answer", {FocusIn{}, down(kLetter, std::nullopt)}, {}},
      {"Return, Space and Escape held from before the focus",
       {FocusIn{{kReturn, kSpace, kEscape}}, down(kReturn, R), repeat(kSpace, S), down(kEscape, E)},
       {}},
      {"a key held from before, released and pressed again",
       {FocusIn{{kReturn}}, repeat(kReturn, R), KeyUp{kReturn}, down(kReturn, R)},
       {"activate"}},
      {"a key whose first event is a repeat", {FocusIn{}, repeat(kSpace, S), down(kSpace, S)}, {}},
      {"focus lost forgets the keys held",
       {FocusIn{}, down(kReturn, R), FocusOut{}, FocusIn{}, down(kReturn, R)},
       {"activate", "activate"}},
      {"keys held across a focus change are from before",
       {FocusIn{}, down(kDown, D), FocusOut{}, FocusIn{{kDown}}, repeat(kDown, D)},
       {"next"}},
      {"a modifier does not hold up another key",
       {FocusIn{{kShiftKey}}, down(kReturn, R)},
       {"activate"}},
      // Pads.
      {"a pad's A", {Pad{Navigation::Activate}}, {"activate"}},
      {"a pad's Start", {Pad{Navigation::Start}}, {"start"}},
      // While a box is up.
      {"a click during a box", {BoxShown{}, Press{kOnPlay}, Release{kOnPlay}, BoxClosed{}}, {}},
      {"a press during the box, let go after it",
       {BoxShown{}, Press{kOnPlay}, BoxClosed{}, Release{kOnPlay}},
       {}},
      {"a press before the box, let go after it",
       {Press{kOnPlay}, BoxShown{}, BoxClosed{}, Release{kOnPlay}},
       {}},
      {"a click after the box",
       {BoxShown{}, BoxClosed{}, Press{kOnPlay}, Release{kOnPlay}},
       {"click 1"}},
      {"a click on OK", {BoxShown{}, Press{kOnOk}, Release{kOnOk}}, {"answer"}},
      {"pressed on OK, let go off it", {BoxShown{}, Press{kOnOk}, Release{kNowhere}}, {}},
      {"pressed off OK, let go on it", {BoxShown{}, Press{kNowhere}, Release{kOnOk}}, {}},
      {"a tap on OK", {BoxShown{}, TouchDown{2, kOnOk}, TouchUp{2}}, {"answer"}},
      {"a finger down before the box", {TouchDown{0, kOnPlay}, BoxShown{}, TouchUp{0}}, {}},
      {"Return, Space and Escape answer the box",
       {FocusIn{}, BoxShown{}, down(kReturn, R), BoxClosed{}, KeyUp{kReturn}, BoxShown{},
        down(kSpace, S), BoxClosed{}, KeyUp{kSpace}, BoxShown{}, down(kEscape, E)},
       {"answer", "answer", "answer"}},
      {"Down does not", {FocusIn{}, BoxShown{}, down(kDown, D)}, {}},
      {"the Return that opened the box is held as it opens",
       {FocusIn{}, down(kReturn, R), BoxShown{}, repeat(kReturn, R), down(kReturn, R)},
       {"activate"}},
      {"a box opened by Return, closed by Escape, then Return",
       {FocusIn{}, down(kReturn, R), BoxShown{}, KeyUp{kReturn}, down(kEscape, E), BoxClosed{},
        KeyUp{kEscape}, down(kReturn, R)},
       {"activate", "answer", "activate"}},
      {"the key that answered the box does nothing after it",
       {FocusIn{}, BoxShown{}, down(kEscape, E), BoxClosed{}, repeat(kEscape, E), down(kEscape, E)},
       {"answer"}},
      {"the box's keys lost with the focus and held when it comes back",
       {FocusIn{}, BoxShown{}, FocusOut{}, FocusIn{{kReturn}}, repeat(kReturn, R)},
       {}},
      {"a pad's A and B answer the box",
       {BoxShown{}, Pad{Navigation::Activate}, BoxClosed{}, BoxShown{}, Pad{Navigation::Cancel}},
       {"answer", "answer"}},
      {"the D-pad and Start do not",
       {BoxShown{}, Pad{Navigation::Next}, Pad{Navigation::Start}},
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.script), c.asked) << c.what;
}

TEST(InputModel, OkIsHeldInFromItsPressToItsRelease) {
  InputModel model;
  model.boxShown();
  EXPECT_TRUE(model.press(kOnOk).okLookChanged);
  EXPECT_TRUE(model.okPressed());
  EXPECT_TRUE(model.release(kNowhere).okLookChanged);
  EXPECT_FALSE(model.okPressed());
  EXPECT_FALSE(model.press(kNowhere).okLookChanged);
  EXPECT_FALSE(model.okPressed());
}

}  // namespace
