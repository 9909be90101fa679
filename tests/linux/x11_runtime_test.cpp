// The X11 shell driving the launcher's form on a real X server ($DISPLAY,
// started by x11_runtime_test.sh): the keyboard focus decides whether a game
// controller is read, whoever hands the focus out and whenever; a held key's
// repeats where the server cannot tell them; X's errors where they happen.
// GoogleTest before Xlib, whose macros (None, Bool) it would otherwise meet.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "backends/x11/x11_runtime.h"
#include "forms/failure.h"
#include "launcher/o_dark_design.h"
#include "recording_form.h"
#include "virtual_pad.h"

namespace {

using namespace launcher::control;

// Another client of the same server, as a window manager is: it moves the
// keyboard focus between the launcher and a window of its own.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    XEvent event;
    do XWindowEvent(display_, window_, StructureNotifyMask, &event);
    while (event.type != MapNotify);
  }
  ~OtherClient() { XCloseDisplay(display_); }
  // Off every window of the launcher's: where the focus falls to the root,
  // the window under the pointer would take the keys.
  void movePointerAway() {
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, 0, 0);
    XSync(display_, False);
  }
  void focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  Window own() const { return window_; }
  // Key events of `keysym` as the server would send them to `window`: each
  // a press or a release at a time, all sent at once.
  struct Key {
    int type;
    Time time;
  };
  void sendKeys(Window window, KeySym keysym, std::initializer_list<Key> keys) {
    for (const Key& key : keys) {
      XEvent event{};
      event.xkey.type = key.type;
      event.xkey.display = display_;
      event.xkey.window = window;
      event.xkey.root = DefaultRootWindow(display_);
      event.xkey.time = key.time;
      event.xkey.keycode = XKeysymToKeycode(display_, keysym);
      event.xkey.same_screen = True;
      XSendEvent(display_, window, False, key.type == KeyPress ? KeyPressMask : KeyReleaseMask,
                 &event);
    }
    XSync(display_, False);
  }

 private:
  Display* display_;
  Window window_;
};

class X11ControllerFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read only while focused: no background input asked for.
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
    auto display = x11_shell::X11Display::open();
    ASSERT_TRUE(display) << "no X display at $DISPLAY";
    runtime_ = std::make_unique<x11_shell::X11Runtime>(
        launcher::oDarkDesign(), std::move(*display),
        std::make_unique<raster::FormRenderer>(launcher::oDarkDesign(), 1.0));
    runtime_->start(form_);
    pad_.plugIn([this] { runtime_->handlePendingEvents(); });
    ASSERT_NE(pad_.joystick(), nullptr) << SDL_GetError();
  }

  void settle() { pad_.settle(); }
  void pressA() { pad_.pressA(); }

  testing_support::BoxingForm form_;
  std::unique_ptr<x11_shell::X11Runtime> runtime_;
  testing_support::PadBesideShell pad_;
};

// With no window manager the window takes the focus as it shows; the pad's A
// then runs the focused command, Play Game.
TEST_F(X11ControllerFocus, APadIsReadOnceTheWindowHasTheFocus) {
  pressA();
  EXPECT_EQ(form_.clicks, std::vector<forms::ControlId>{PlayGame});
}

// A focus taken away leaves the pad unread; handed back (as a window manager
// does, at any moment), it is read again.
TEST_F(X11ControllerFocus, APadIsReadOnlyWhileTheWindowHasTheFocus) {
  OtherClient other;
  other.focus(other.own());
  settle();
  pressA();
  EXPECT_TRUE(form_.clicks.empty()) << "a pad was read without the focus";
  other.focus(runtime_->window());
  settle();
  pressA();
  EXPECT_EQ(form_.clicks, std::vector<forms::ControlId>{PlayGame});
}

// The box takes the keyboard's focus from the window: the pad still answers
// it (A closes it), and the window has the focus back once it is gone, so
// that the pad runs commands again.
TEST_F(X11ControllerFocus, APadAnswersABoxAndTheWindowHasTheFocusBack) {
  form_.boxOnFirstClick = &runtime_->host();
  OtherClient other;
  other.movePointerAway();
  pad_.pressAUntil(form_.boxAnswered);
  ASSERT_TRUE(form_.boxAnswered) << "the box was never answered";
  settle();
  pressA();
  EXPECT_EQ(form_.clicks.size(), 2u) << "the pad ran no command after the box";
}

class X11Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    auto display = x11_shell::X11Display::open();
    ASSERT_TRUE(display) << "no X display at $DISPLAY";
    runtime_ = std::make_unique<x11_shell::X11Runtime>(
        launcher::oDarkDesign(), std::move(*display),
        std::make_unique<raster::FormRenderer>(launcher::oDarkDesign(), 1.0));
    runtime_->start(form_);
  }
  // The launcher's events for a while: long enough for what was sent.
  void handleAWhile() {
    for (int i = 0; i < 20; ++i) {
      runtime_->handlePendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  RecordingForm form_;
  std::unique_ptr<x11_shell::X11Runtime> runtime_;
};

// Where the server cannot send a held key's repeats as presses alone, each
// comes as a release and a press at the same moment: Return held runs Play
// Game once; let go and pressed again, once more.
TEST_F(X11Keys, WithoutDetectableAutoRepeatAReleaseAndAPressAtOnceAreARepeat) {
  runtime_->repeatAsPairs();
  OtherClient other;
  other.sendKeys(runtime_->window(), XK_Return,
                 {{KeyPress, 1000},
                  {KeyRelease, 1500},
                  {KeyPress, 1500},
                  {KeyRelease, 1530},
                  {KeyPress, 1530},
                  {KeyRelease, 1600},
                  {KeyPress, 1700},
                  {KeyRelease, 1750}});
  handleAWhile();
  EXPECT_EQ(form_.clicks, (std::vector<forms::ControlId>{PlayGame, PlayGame}));
}

// A key pressed as the focus comes, before the launcher has read the focus's
// news: held from before it is not, and Return runs Play Game.
TEST_F(X11Keys, AKeyPressedAsTheFocusComesIsNoKeyHeldFromBefore) {
  OtherClient other;
  handleAWhile();
  other.focus(other.own());
  handleAWhile();
  other.focus(runtime_->window());
  Display* keyboard = XOpenDisplay(nullptr);
  ASSERT_NE(keyboard, nullptr);
  XTestFakeKeyEvent(keyboard, XKeysymToKeycode(keyboard, XK_Return), True, CurrentTime);
  XSync(keyboard, False);
  handleAWhile();
  XTestFakeKeyEvent(keyboard, XKeysymToKeycode(keyboard, XK_Return), False, CurrentTime);
  XCloseDisplay(keyboard);
  handleAWhile();
  EXPECT_EQ(form_.clicks, std::vector<forms::ControlId>{PlayGame});
}

// A window the server cannot make (0 x 0) is the program's failure, told by
// the caller, not an error passed over.
TEST(X11Errors, AWindowTheServerCannotMakeIsAFailure) {
  auto display = x11_shell::X11Display::open();
  ASSERT_TRUE(display) << "no X display at $DISPLAY";
  EXPECT_THROW(display->makeWindow(0, 0, 0, 0, ExposureMask), forms::Failure);
}

// Errors are trapped only around the requests that may fail: any other is
// not hidden for the program's life.
TEST(X11ErrorsDeathTest, AnErrorOutsideATrapIsNotPassedOver) {
  EXPECT_EXIT(
      {
        auto display = x11_shell::X11Display::open();
        XDestroyWindow(display->get(), 1);  // no such window
        XSync(display->get(), False);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "BadWindow");
}

}  // namespace
