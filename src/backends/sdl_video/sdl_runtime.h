#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/controllers/game_controllers.h"
#include "backends/posix_services.h"
#include "backends/sdl/sdl_handles.h"
#include "backends/sdl_video/display_scale.h"
#include "backends/sdl_video/presenter.h"
#include "backends/sdl_video/sdl_video.h"
#include "boxes/message_panel.h"
#include "forms/form_design.h"
#include "forms/form_host.h"
#include "forms/runtime.h"
#include "raster/form_renderer.h"

namespace sdl_video {

// The forms runtime over SDL's video (Wayland, or a video driver asked for):
// one borderless window built from a design, drawn in software, whose form
// the host runs; a presenter puts its pixels on the screen. Used on one thread, the one that runs
// SDL's events; pictures and fonts are prepared on the renderer's workers.
class SdlRuntime : private backends::PosixServices {
 public:
  explicit SdlRuntime(const forms::FormDesign& design);
  ~SdlRuntime() override;

  // What the form's handlers speak to.
  forms::FormHost& host() { return host_; }
  const forms::FormHost& host() const { return host_; }
  // Runs the program: creates the window, has the host run the form's load
  // handler and show the window, then delivers events. Every way out is the
  // host's ending: a failure is reported and ends the program with status 1.
  [[noreturn]] void run(forms::FormEvents& form);
  // The parts of run(), for tests that drive the window themselves.
  void start(forms::FormEvents& form);
  void runEventLoop();
  void handleEvent(const SDL_Event& event);
  // Asks SDL for the controllers' input, then handles every event waiting:
  // a step of the loop that does not wait.
  void handlePendingEvents();

  SDL_Window* window() const { return window_.get(); }

 private:
  void showWindow() override;
  void redraw() override { dirty_ = true; }
  int messageBox(std::string_view prompt, int buttons, std::string_view title) override;

  // The next event; the controllers are asked for their input meanwhile.
  void waitEvent(SDL_Event& event);
  void present();
  void drawFrame(SDL_Surface* surface);
  // Draws the frame for a window of w × h units, `perUnit` pixels to each.
  void drawFrame(const raster::PixelView& target, int w, int h, double perUnit);
  void setIcon();
  void applyScale(const DisplayScale& scale);
  // Pixels to each of the window's units (more than 1 on a scaled Wayland output).
  double pixelsPerUnit() const;
  void systemBox(std::string_view prompt, std::string_view title);
  void panelBox(std::string_view prompt, std::string_view title);
  void rescale();
  // `scale` made small enough for the window to fit an area of w × h.
  DisplayScale fitted(DisplayScale scale, int w, int h) const;
  void onButton(const SDL_MouseButtonEvent& button);
  void onKey(const SDL_KeyboardEvent& key);
  void awaitFirstExpose();

  const forms::FormDesign& design_;
  // Before the video subsystem, so that pictures and fonts are prepared while
  // SDL connects to the display.
  std::unique_ptr<raster::FormRenderer> renderer_;
  std::optional<SdlVideo> video_;
  sdl::WindowPtr window_;
  std::unique_ptr<Presenter> presenter_;
  controllers::GameControllers controllers_;
  // The message box up inside the window, if any.
  std::optional<boxes::MessagePanel> panel_;
  // After the video subsystem and the window: the music stops before SDL does.
  forms::FormHost host_;
  bool dirty_ = true;
};

}  // namespace sdl_video
