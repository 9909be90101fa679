#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "backends/linux_shell.h"
#include "backends/wayland/wayland_display.h"
#include "backends/wayland/wayland_seat.h"
#include "backends/wayland/wayland_window.h"
#include "boxes/message_panel.h"
#include "forms/form_design.h"
#include "forms/form_host.h"
#include "raster/form_renderer.h"

namespace wayland_shell {

// The forms runtime on Wayland: one borderless toplevel on one connection to
// the compositor from its making to the end, its events and its box's (drawn
// inside the window: nothing ties another window to it) in one loop, which
// polls the connection beside LinuxShell's wake-up descriptor, a held key's
// repeat and the controllers' pace. The frames are drawn in software into shared
// memory; SDL is loaded only for sound and controllers, never for video.
//
// Threads: the user-interface thread owns the connection, the window, the
// box and the controllers; pictures and fonts are prepared on the
// renderer's workers; the controllers' watches only wake the loop.
class WaylandRuntime : private backends::LinuxShell {
 public:
  WaylandRuntime(const forms::FormDesign& design, std::unique_ptr<WaylandDisplay> display,
                 std::unique_ptr<raster::FormRenderer> renderer);
  ~WaylandRuntime() override;

  forms::FormHost& host() override { return host_; }
  // Makes the window, has the host run the form's load handler and show the
  // window, then runs its events. Every way out is the host's ending.
  [[noreturn]] void run(forms::FormEvents& form);
  // The parts of run(), for tests that drive the window themselves.
  void start(forms::FormEvents& form);
  // Handles every event waiting and the controllers' news: a step of the
  // loop that does not wait.
  void handlePendingEvents();
  const WaylandWindow& window() const { return *window_; }

  // A failure before the window (or without it): one line on standard error,
  // and for a missing library the desktop's dialog that says what to install.
  static void reportFailure(const std::exception& failure);

 private:
  void showWindow() override;
  int messageBox(std::string_view prompt, int buttons, std::string_view title) override;
  bool boxButtonAt(forms::Surface surface, int x, int y) const override;

  // Runs the connection's events until `done` (or the program's ending).
  void runEvents(const std::function<bool()>& done);
  // Reads and dispatches what the compositor sent, waiting up to `timeout`
  // milliseconds (-1: as long as it takes) for it or a wake-up.
  void dispatch(int timeout);
  // Acts on what the dispatched events told: the window's news and input.
  void handleNews();
  void handle(const InputEvent& input);
  void present() override;
  void drawFrame();

  std::unique_ptr<WaylandDisplay> display_;
  std::unique_ptr<WaylandWindow> window_;
  std::unique_ptr<WaylandSeat> seat_;
  std::optional<boxes::MessagePanel> panel_;
  // After the window: the music stops before the display goes.
  forms::FormHost host_;
};

}  // namespace wayland_shell
