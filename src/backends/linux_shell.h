#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "backends/controllers/game_controllers.h"
#include "backends/posix_services.h"
#include "forms/draw_plan.h"
#include "forms/form_design.h"
#include "forms/form_host.h"
#include "os/posix/wake_up.h"
#include "raster/form_renderer.h"
#include "raster/pixels.h"

namespace backends {

// What every Linux shell does alike around its own window: the renderer,
// made again for a new scale; the game controllers, started once the first
// frame is out and read at their pace by the shell's one loop (woken by
// their watches through wake()); what a box that cannot be drawn and a
// failure become. A shell adds its window, its events and its box, and owns
// the form host (after its window, so that the music stops before the
// display goes).
//
// Threads: the user-interface thread owns all of it; pictures and fonts are
// prepared on the renderer's workers; the controllers' watches only wake the
// loop.
class LinuxShell : public PosixServices {
 public:
  virtual forms::FormHost& host() = 0;

 protected:
  // How long the window's first frame is waited for once handed over: a
  // display that does not show it (another workspace, a window manager slow
  // to map it) must not keep the theme silent.
  static constexpr std::chrono::milliseconds kFirstFrameWait{100};

  LinuxShell(const forms::FormDesign& design, std::unique_ptr<raster::FormRenderer> renderer);

  // The frame, drawn again from here on.
  void redraw() override { dirty_ = true; }
  // Puts the frame on the screen, drawing it first where it changed.
  virtual void present() = 0;

  // Once the first frame is out. Where SDL cannot be had, the window works
  // all the same: silent, no pads.
  void startControllers();
  // A turn of the shell's loop waits for its window's events this long at
  // most (milliseconds; none: until an event): until the controllers are to
  // be read, or `sooner`. Controllers due now are read first.
  std::optional<int> turnWait(bool focused, std::optional<int> sooner = std::nullopt);
  // The controllers read now, whatever their pace (a loop's step that does
  // not wait), and their news handled.
  void readControllersNow(bool focused);
  // The controllers' news, as SDL's events, to the host; the frame put where
  // it changed.
  void handleControllers();
  const os::WakeUp& wakeUp() const { return wake_; }
  void clearWakeUp() { wake_.clear(); }

  // Draws `plan` into `target` with pictures and fonts prepared for its scale.
  void render(const raster::PixelView& target, const forms::DrawPlan& plan);
  // Where no box can be drawn (no font at all), the message still reaches
  // someone, and the box is answered.
  static void tellUndrawableBox(std::string_view title, std::string_view prompt);
  // A failure that ends the program, as one line on standard error.
  static void tellFailure(const std::exception& failure);

  const forms::FormDesign& design_;
  bool dirty_ = true;

 private:
  std::unique_ptr<raster::FormRenderer> renderer_;
  os::WakeUp wake_;
  controllers::GameControllers controllers_;
  bool controllersStarted_ = false;
};

}  // namespace backends
