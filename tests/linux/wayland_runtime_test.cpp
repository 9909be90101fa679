// The Wayland shell driving the launcher's form under a real compositor
// ($WAYLAND_DISPLAY, a headless sway started by wayland_runtime_test.sh): the
// keyboard's focus decides whether a game controller is read, and a pad
// answers the box drawn in the window; a socket the compositor let fill up
// is waited on until it takes the rest.
#include "backends/wayland/wayland_runtime.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher/o_dark_design.h"
#include "recording_form.h"
#include "virtual_pad.h"
#include "xdg-shell-client-protocol.h"

namespace {

using namespace launcher::control;

// Another client's toplevel, which the compositor can give the keyboard to.
class OtherWindow {
 public:
  OtherWindow() : display_(wayland_shell::WaylandDisplay::connect()) {
    surface_ = wl_compositor_create_surface(display_->compositor());
    xdgSurface_ = xdg_wm_base_get_xdg_surface(display_->shell(), surface_);
    static constexpr xdg_surface_listener kListener{
        [](void* data, xdg_surface* s, uint32_t serial) {
          xdg_surface_ack_configure(s, serial);
          *static_cast<bool*>(data) = true;
        }};
    xdg_surface_add_listener(xdgSurface_, &kListener, &configured_);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_set_app_id(toplevel_, "other");
    wl_surface_commit(surface_);
    while (!configured_ && wl_display_dispatch(display_->get()) >= 0) {
    }
    // A window is mapped with its first buffer: a small one of one colour.
    const int fd = memfd_create("other", MFD_CLOEXEC);
    EXPECT_EQ(ftruncate(fd, 64 * 64 * 4), 0);
    wl_shm_pool* pool = wl_shm_create_pool(display_->shm(), fd, 64 * 64 * 4);
    buffer_ = wl_shm_pool_create_buffer(pool, 0, 64, 64, 256, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(surface_, buffer_, 0, 0);
    wl_surface_commit(surface_);
    wl_display_roundtrip(display_->get());
  }
  ~OtherWindow() {
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
    wl_buffer_destroy(buffer_);
  }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  // Dispatched from beside the runtime: it must answer the compositor's pings.
  void serve() { wl_display_roundtrip(display_->get()); }

 private:
  std::unique_ptr<wayland_shell::WaylandDisplay> display_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  bool configured_ = false;
};

void focusOn(const std::string& appId) {
  const std::string command = "swaymsg -q '[app_id=\"" + appId + "\"] focus'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class WaylandControllerFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read only while focused: no background input asked for.
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
    auto display = wayland_shell::WaylandDisplay::connect();
    ASSERT_TRUE(display) << "no Wayland compositor at $WAYLAND_DISPLAY";
    runtime_ = std::make_unique<wayland_shell::WaylandRuntime>(
        launcher::oDarkDesign(), std::move(display),
        std::make_unique<raster::FormRenderer>(launcher::oDarkDesign(), 1.0));
    runtime_->start(form_);
    pad_.plugIn([this] { runtime_->handlePendingEvents(); });
    ASSERT_NE(pad_.joystick(), nullptr) << SDL_GetError();
  }

  void settle() { pad_.settle(); }
  void pressA() { pad_.pressA(); }

  testing_support::BoxingForm form_;
  std::unique_ptr<wayland_shell::WaylandRuntime> runtime_;
  testing_support::PadBesideShell pad_;
};

// sway gives a new window the keyboard: the pad's A then runs the focused
// command, Play Game.
TEST_F(WaylandControllerFocus, APadIsReadOnceTheWindowHasTheKeyboard) {
  pressA();
  EXPECT_EQ(form_.clicks, std::vector<forms::ControlId>{PlayGame});
}

// The keyboard given to another window leaves the pad unread; given back, it
// is read again.
TEST_F(WaylandControllerFocus, APadIsReadOnlyWhileTheWindowHasTheKeyboard) {
  OtherWindow other;
  focusOn("other");
  other.serve();
  settle();
  pressA();
  EXPECT_TRUE(form_.clicks.empty()) << "a pad was read without the keyboard";
  focusOn("launcher");
  other.serve();
  settle();
  pressA();
  EXPECT_EQ(form_.clicks, std::vector<forms::ControlId>{PlayGame});
}

// The box is drawn in the window, which keeps the keyboard: the pad answers
// it (A closes it) and runs commands again afterwards.
TEST_F(WaylandControllerFocus, APadAnswersTheBoxInTheWindow) {
  form_.boxOnFirstClick = &runtime_->host();
  pad_.pressAUntil(form_.boxAnswered);
  ASSERT_TRUE(form_.boxAnswered) << "the box was never answered";
  settle();
  pressA();
  EXPECT_EQ(form_.clicks.size(), 2u) << "the pad ran no command after the box";
}

// The compositor stopped (SIGSTOP) until the socket is full, then let go
// while the shell waits: the request still buffered (a sync) goes as soon as
// the socket has room, not after the wait is over, as no event would come
// before the compositor has it.
TEST(WaylandConnection, AFullSocketIsWaitedOnUntilItTakesTheRest) {
  const char* sway = std::getenv("SWAY_PID");
  ASSERT_TRUE(sway) << "no SWAY_PID (wayland_runtime_test.sh names it)";
  const pid_t compositor = std::atoi(sway);
  auto display = wayland_shell::WaylandDisplay::connect();
  ASSERT_TRUE(display);
  wl_display* d = display->get();
  wl_region* region = wl_compositor_create_region(display->compositor());
  ASSERT_GE(wl_display_roundtrip(d), 0);
  ASSERT_EQ(kill(compositor, SIGSTOP), 0);
  // Requests that get no answer, each sent alone, until the socket is full.
  int flushed = 0;
  for (; flushed < 100'000; ++flushed) {
    wl_region_add(region, 0, 0, 1, 1);
    if (wl_display_flush(d) < 0) break;
  }
  if (errno != EAGAIN) {
    kill(compositor, SIGCONT);
    FAIL() << "the socket took " << flushed << " requests";
  }
  bool answered = false;
  static constexpr wl_callback_listener kSynced{
      [](void* data, wl_callback* callback, std::uint32_t) {
        *static_cast<bool*>(data) = true;
        wl_callback_destroy(callback);
      }};
  wl_callback_add_listener(wl_display_sync(d), &kSynced, &answered);
  std::thread goOn([compositor] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(compositor, SIGCONT);
  });
  const auto start = std::chrono::steady_clock::now();
  const auto waited = [&] { return std::chrono::steady_clock::now() - start; };
  while (!answered && waited() < std::chrono::seconds(5)) display->dispatch(3000, -1);
  goOn.join();
  EXPECT_TRUE(answered);
  EXPECT_LT(waited(), std::chrono::milliseconds(1500)) << "the rest waited for the poll's timeout";
  wl_region_destroy(region);
}

}  // namespace
