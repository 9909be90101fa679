#pragma once

#include <X11/Xlib.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "backends/linux_shell.h"
#include "backends/x11/frame_put.h"
#include "backends/x11/x11_box.h"
#include "backends/x11/x11_display.h"
#include "forms/form_design.h"
#include "forms/form_host.h"
#include "raster/form_renderer.h"

namespace x11_shell {

// The forms runtime on X11: one borderless window on one display connection
// from its making to the end, its events and its boxes' in one loop, which
// polls the connection beside LinuxShell's wake-up descriptor and the
// controllers' pace. The
// frames are drawn in software and put by FramePut; SDL is loaded only for
// sound and controllers, never for video.
//
// Threads: the user-interface thread owns the connection, the window, the
// boxes and the controllers; pictures and fonts are prepared on the
// renderer's workers; the controllers' watches only wake the loop.
class X11Runtime : private backends::LinuxShell {
 public:
  X11Runtime(const forms::FormDesign& design, X11Display display,
             std::unique_ptr<raster::FormRenderer> renderer);
  ~X11Runtime() override;

  forms::FormHost& host() override { return host_; }
  // Makes the window, has the host run the form's load handler and show the
  // window, then runs its events. Every way out is the host's ending.
  [[noreturn]] void run(forms::FormEvents& form);
  // The parts of run(), for tests that drive the window themselves.
  void start(forms::FormEvents& form);
  // Handles every event waiting and the controllers' news: a step of the
  // loop that does not wait.
  void handlePendingEvents();
  Window window() const { return window_; }
  // As on a server without detectable auto-repeat, whatever this one has
  // (tests).
  void repeatAsPairs() { detectableRepeat_ = false; }

  // A failure before the window (or without it): one line on standard error,
  // and for a missing library a box that says what to install.
  void reportFailure(const std::exception& failure);

 private:
  void showWindow() override;
  int messageBox(std::string_view prompt, int buttons, std::string_view title) override;
  bool boxButtonAt(forms::Surface surface, int x, int y) const override;

  void create();
  // Runs the connection's events until `done` (or the program's ending).
  void runEvents(const std::function<bool()>& done);
  void handle(const XEvent& event);
  void onFocus(const XFocusChangeEvent& focus, bool& focused);
  void onKeyPress(const XKeyEvent& key);
  void onKeyRelease(const XKeyEvent& key);
  void keepBoxOnTop();
  void present() override;
  void drawFrame();
  // Waits up to `wait` for the window's first expose, answering the window
  // manager meanwhile; input waits in the queue for the event loop.
  void awaitFirstExpose(std::chrono::milliseconds wait);
  void takeFocus();

  X11Display display_;
  Window window_ = None;
  int w_ = 0, h_ = 0;
  std::optional<FramePut> put_;
  std::optional<X11Box> box_;
  // The keyboard's focus: the launcher's window's, or its box's (a box's
  // controller input counts as the window's).
  bool focused() const { return windowFocused_ || boxFocused_; }
  bool windowFocused_ = false;
  bool keymapAwaited_ = false;  // a FocusIn of ours came: KeymapNotify follows
  bool boxFocused_ = false;
  bool focusTaken_ = false;
  bool shown_ = false;  // the first frame drawn and the window mapped
  // The server sends a held key's repeats as presses alone; where it cannot,
  // as a release and a press, the press then told as a repeat.
  bool detectableRepeat_ = true;
  bool repeatNext_ = false;
  Time lastInput_ = CurrentTime;  // of the player's latest key or button
  // After the window: the music stops before the display goes.
  forms::FormHost host_;
};

}  // namespace x11_shell
