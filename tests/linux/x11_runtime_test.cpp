// The X11 shell driving the launcher's form on a real X server ($DISPLAY,
// started by x11_runtime_test.sh): the keyboard focus decides whether a game
// controller is read, whoever hands the focus out and whenever.
// GoogleTest before Xlib, whose macros (None, Bool) it would otherwise meet.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <cstdlib>
#include <memory>
#include <vector>

#include "backends/x11/x11_runtime.h"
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

}  // namespace
