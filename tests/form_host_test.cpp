// The form host over a fake back end: the start sequence, clicks, property
// writes and ending, with the launcher's own window and handlers.
#include "forms/form_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "fake_backend.h"
#include "forms/failure.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"

namespace {

using namespace launcher::control;
using testing_support::EndedNow;
using testing_support::FakeBackend;

// Records the clicks it is given; its load does what the test asks.
class RecordingForm : public forms::FormEvents {
 public:
  void load() override {
    if (onLoad) onLoad();
  }
  void click(forms::ControlId control) override {
    clicks.push_back(control);
    if (onClick) onClick();
  }
  std::function<void()> onLoad, onClick;
  std::vector<forms::ControlId> clicks;
};

// Centres of oDark's controls at 96 DPI.
constexpr std::pair<int, int> kPlay{100, 452}, kConfigure{100, 476}, kArtwork{400, 300};

class FormHostTest : public ::testing::Test {
 protected:
  void click(std::pair<int, int> at) {
    host_.press(at.first, at.second);
    host_.release(at.first, at.second);
  }

  FakeBackend backend_;
  forms::FormHost host_{launcher::oDarkDesign(), backend_};
  RecordingForm form_;
};

// The theme's device waits for the window's first frame: nothing of the
// music is loaded while the window is being shown, and it plays after.
TEST_F(FormHostTest, LoadRunsFirstAndTheMusicWaitsForTheWindow) {
  launcher::oDark oDark(host_);
  std::vector<std::string> duringShow;
  backend_.onShow = [&] {
    EXPECT_EQ(host_.state()[Label3].text, "DvRemAR 1") << "the window shows before load";
    // The theme's "close" and the one that opening starts with: the worker's
    // last device calls before it must wait.
    EXPECT_TRUE(backend_.music->waitForCall("unload", 2, std::chrono::seconds(10)))
        << "the music's worker never came to open the theme";
    // Nothing marks a worker that waits: only time can show it does not go on.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    duringShow = backend_.music->calls();
  };
  host_.start(oDark);
  EXPECT_EQ(backend_.shows, 1);
  for (const auto& call : duringShow) EXPECT_NE(call.rfind("load", 0), 0u) << call;
  ASSERT_NE(host_.multimediaControl(cmpc), nullptr);
  EXPECT_TRUE(host_.multimediaControl(cmpc)->isPlaying());
  const auto calls = backend_.music->calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "load /games/dvremar/launch_res/dvremar1.mp3"),
            calls.end());
  EXPECT_EQ(calls.back(), "play");
}

// A form that ends in its load handler never shows its window, and its music
// never takes a device.
TEST_F(FormHostTest, EndingDuringLoadShowsNothingAndPlaysNothing) {
  launcher::oDark oDark(host_);
  form_.onLoad = [&] {
    oDark.load();
    host_.end();
  };
  EXPECT_THROW(host_.start(form_), EndedNow);
  EXPECT_TRUE(host_.ended());
  EXPECT_EQ(backend_.shows, 0);
  for (const auto& call : backend_.music->calls()) EXPECT_NE(call.rfind("load", 0), 0u) << call;
}

TEST_F(FormHostTest, AClickIsAPressAndAReleaseOnTheSameLabel) {
  host_.start(form_);
  struct Case {
    const char* what;
    std::pair<int, int> press, release;
    std::vector<forms::ControlId> clicks;
  };
  const Case cases[] = {
      {"on one label", kPlay, kPlay, {Label1}},
      {"pressed on one label, let go on another", kPlay, kConfigure, {}},
      {"pressed on a label, let go off it", kPlay, kArtwork, {}},
      {"on the artwork, which is no command", kArtwork, kArtwork, {}},
  };
  for (const auto& c : cases) {
    form_.clicks.clear();
    host_.press(c.press.first, c.press.second);
    host_.release(c.release.first, c.release.second);
    EXPECT_EQ(form_.clicks, c.clicks) << c.what;
  }
  form_.clicks.clear();
  host_.release(kPlay.first, kPlay.second);
  EXPECT_TRUE(form_.clicks.empty()) << "a release without a press";
  host_.press(kPlay.first, kPlay.second);
  host_.cancelPress();
  host_.release(kPlay.first, kPlay.second);
  EXPECT_TRUE(form_.clicks.empty()) << "a press the window lost";
}

TEST_F(FormHostTest, ClicksFollowTheWindowScale) {
  host_.start(form_);
  host_.setWindowScale(2.0);
  click({200, 904});
  click(kPlay);  // at the doubled size, the artwork
  EXPECT_EQ(form_.clicks, std::vector<forms::ControlId>{Label1});
}

// A window forced to another size shows the form fitted and centred: clicks
// land on what is drawn there, and the bands around it are no command.
TEST_F(FormHostTest, ClicksFollowTheFormFittedToTheWindow) {
  host_.start(form_);
  host_.setWindowSize(1280, 1024);  // 1.6 times, 33 pixels down
  EXPECT_EQ(host_.plan().form, (forms::PixelRect{0, 33, 1280, 957}));
  click({160, 756});
  click({160, 10});
  click(kPlay);
  host_.setWindowSize(800, 598);
  click(kPlay);
  EXPECT_EQ(form_.clicks, (std::vector<forms::ControlId>{Label1, Label1}));
  EXPECT_EQ(host_.plan().form, (forms::PixelRect{0, 0, 800, 598}));
}

// While a box is up the window takes no clicks, and a press made before or
// during it is no half of a click after it.
TEST_F(FormHostTest, NothingIsClickedWhileABoxIsUp) {
  host_.start(form_);
  form_.onClick = [&] {
    form_.onClick = nullptr;
    host_.press(kConfigure.first, kConfigure.second);  // before the box
    host_.messageBox("Couldn't launch dvconfig.exe", 0, "DvRemar Config Executable Error");
  };
  backend_.onBox = [&] {
    click(kPlay);
    host_.press(kPlay.first, kPlay.second);
  };
  click(kConfigure);
  ASSERT_EQ(backend_.boxes.size(), 1u);
  host_.release(kPlay.first, kPlay.second);
  host_.release(kConfigure.first, kConfigure.second);
  EXPECT_EQ(form_.clicks, std::vector<forms::ControlId>{Label2});
  click(kPlay);
  EXPECT_EQ(form_.clicks, (std::vector<forms::ControlId>{Label2, Label1})) << "after the box";
}

TEST_F(FormHostTest, AnUnloadedOrEndedWindowTakesNoClicks) {
  host_.start(form_);
  host_.press(kPlay.first, kPlay.second);
  host_.unloadWindow();
  host_.release(kPlay.first, kPlay.second);
  click(kPlay);
  EXPECT_TRUE(form_.clicks.empty());
  EXPECT_THROW(host_.end(), EndedNow);
  click(kPlay);
  EXPECT_TRUE(form_.clicks.empty());
}

TEST_F(FormHostTest, PropertyWritesChangeTheStateAndAskForARedraw) {
  host_.setVisible(Image1, false);
  host_.setText(Label3, "DvRemAR 2 KVA");
  host_.setText(Text1, "dvremar2.exe");
  EXPECT_FALSE(host_.state()[Image1].visible);
  EXPECT_EQ(host_.text(Label3), "DvRemAR 2 KVA");
  EXPECT_EQ(host_.text(Text1), "dvremar2.exe");
  EXPECT_EQ(backend_.redraws, 3);
  EXPECT_TRUE(host_.plan(1.0).background);
  EXPECT_THROW(host_.setProperty(Label1, 23, std::string("Open")), forms::Failure);
  EXPECT_EQ(host_.multimediaControl(Label1), nullptr);
}

// Ending stops the music; a device that does not answer in time is not
// waited for: the back end ends the process on the spot.
TEST_F(FormHostTest, EndingDoesNotWaitForAStuckMusicDevice) {
  launcher::oDark oDark(host_);
  backend_.music->hangInPlay();
  host_.start(oDark);
  EXPECT_THROW(host_.end(), EndedNow);
  backend_.music->letGo();
}

TEST_F(FormHostTest, EndingStopsTheMusicAndLetsTheDeviceGo) {
  launcher::oDark oDark(host_);
  host_.start(oDark);
  try {
    host_.end();
  } catch (const EndedNow& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  EXPECT_TRUE(host_.ended());
  EXPECT_FALSE(host_.multimediaControl(cmpc)->isPlaying());
  EXPECT_EQ(backend_.music->calls().back(), "release");
}

}  // namespace

namespace {

using forms::Navigation;

std::optional<forms::ControlId> focusedInPlan(const forms::DrawPlan& plan) {
  for (const auto& step : plan.steps) {
    if (const auto* l = std::get_if<forms::PlannedLabel>(&step); l && l->focused) return l->id;
  }
  return std::nullopt;
}

TEST_F(FormHostTest, KeysAndButtonsMoveTheFocusAndRunCommandsAsClicksDo) {
  struct Case {
    const char* what;
    std::vector<Navigation> inputs;
    std::vector<forms::ControlId> clicks;
    std::optional<forms::ControlId> focused;
  };
  using N = Navigation;
  const Case cases[] = {
      {"nothing yet", {}, {}, std::nullopt},
      {"Return at once: the focus starts on Play Game", {N::Activate}, {Label1}, Label1},
      {"Down, Return", {N::Next, N::Activate}, {Label2}, Label2},
      {"Down twice, Return", {N::Next, N::Next, N::Activate}, {Label4}, Label4},
      {"Up wraps to Exit", {N::Previous, N::Activate}, {Label5}, Label5},
      {"Down four times wraps to Play Game",
       {N::Next, N::Next, N::Next, N::Next, N::Activate},
       {Label1},
       Label1},
      {"Escape runs Exit wherever the focus is", {N::Next, N::Cancel}, {Label5}, Label2},
      {"Start runs Play Game", {N::Next, N::Next, N::Start}, {Label1}, Label4},
      {"moving alone runs nothing", {N::Next, N::Previous, N::Previous}, {}, Label5},
  };
  for (const auto& c : cases) {
    FakeBackend backend;
    forms::FormHost host(launcher::oDarkDesign(), backend);
    RecordingForm form;
    host.start(form);
    for (const Navigation input : c.inputs) host.navigate(input);
    EXPECT_EQ(form.clicks, c.clicks) << c.what;
    EXPECT_EQ(focusedInPlan(host.plan()), c.focused) << c.what;
  }
}

// A player who only uses the mouse sees the design's pixels: no focus until
// the first key; and a click after keys still runs what it hits.
TEST_F(FormHostTest, TheFocusShowsOnlyAfterAKeyAndClicksStillRunWhatTheyHit) {
  host_.start(form_);
  click(kConfigure);
  EXPECT_EQ(focusedInPlan(host_.plan()), std::nullopt);
  const int redraws = backend_.redraws;
  host_.navigate(Navigation::Next);
  EXPECT_EQ(focusedInPlan(host_.plan()), Label2);
  EXPECT_GT(backend_.redraws, redraws) << "the focus's mark was never drawn";
  click(kPlay);
  EXPECT_EQ(form_.clicks, (std::vector<forms::ControlId>{Label2, Label1}));
}

// The host says when the box is answered; the shell's box loop ends then.
TEST_F(FormHostTest, ABoxIsAnsweredByOkReturnOrAPadAndTheWindowGetsNothing) {
  constexpr forms::InputModel::KeyCode kReturnCode = 36;
  // OK: the box's own window, 20 x 10 pixels at its top-left.
  backend_.okAt = [](forms::Surface on, int x, int y) {
    return on == forms::Surface::Box && x < 20 && y < 10;
  };
  struct Case {
    const char* what;
    std::function<void(forms::FormHost&)> during;
    bool answered;
  };
  const Case cases[] = {
      {"OK clicked",
       [](forms::FormHost& host) {
         host.press(5, 5, forms::Surface::Box);
         EXPECT_TRUE(host.boxOkPressed());
         host.release(5, 5, forms::Surface::Box);
       },
       true},
      {"pressed on OK, let go beside it",
       [](forms::FormHost& host) {
         host.press(5, 5, forms::Surface::Box);
         host.release(50, 5, forms::Surface::Box);
       },
       false},
      {"the window clicked where OK would be",
       [](forms::FormHost& host) {
         host.press(5, 5);
         host.release(5, 5);
       },
       false},
      {"Return",
       [&](forms::FormHost& host) {
         host.keyDown(kReturnCode, forms::NavigationKey::Return, false);
       },
       true},
      {"Return's repeat",
       [&](forms::FormHost& host) {
         host.keyDown(kReturnCode, forms::NavigationKey::Return, false, true);
       },
       false},
      {"a pad's B", [](forms::FormHost& host) { host.navigate(Navigation::Cancel); }, true},
      {"the window manager's close", [](forms::FormHost& host) { host.closeBox(); }, true},
  };
  host_.start(form_);
  for (const Case& c : cases) {
    backend_.onBox = [&] {
      EXPECT_TRUE(host_.boxUp());
      c.during(host_);
      EXPECT_EQ(host_.boxAnswered(), c.answered) << c.what;
      host_.keyUp(kReturnCode);
    };
    host_.messageBox("Couldn't launch dvconfig.exe", 0, "DvRemar Config Executable Error");
    EXPECT_FALSE(host_.boxUp()) << c.what;
  }
  EXPECT_TRUE(form_.clicks.empty());
}

TEST_F(FormHostTest, WhileABoxIsUpKeysReachOnlyTheBox) {
  form_.onClick = [&] {
    if (form_.clicks.size() == 1) host_.messageBox("Couldn't launch dvconfig.exe", 0, "box");
  };
  backend_.onBox = [&] { host_.navigate(Navigation::Activate); };
  host_.start(form_);
  host_.navigate(Navigation::Activate);
  EXPECT_EQ(form_.clicks, (std::vector<forms::ControlId>{Label1}));
}

}  // namespace

namespace {

// The runtimes' one way out of their start and event loop.
TEST_F(FormHostTest, AFailureLeavingTheProgramIsReportedAndEndsWithStatusOne) {
  std::vector<std::string> reported;
  const auto report = [&](const std::exception& e) { reported.emplace_back(e.what()); };
  try {
    host_.runToEnd([] { throw forms::Failure("the display was lost"); }, report);
  } catch (const EndedNow& ended) {
    EXPECT_EQ(ended.status, 1);
  }
  EXPECT_EQ(reported, (std::vector<std::string>{"the display was lost"}));
  EXPECT_TRUE(host_.ended());
}

TEST_F(FormHostTest, ALifeThatEndsWithoutFailureEndsWithStatusZero) {
  bool reported = false;
  try {
    host_.runToEnd([] {}, [&](const std::exception&) { reported = true; });
  } catch (const EndedNow& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  EXPECT_FALSE(reported);
}

}  // namespace
