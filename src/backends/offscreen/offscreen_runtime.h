#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/controllers/game_controllers.h"
#include "backends/posix_services.h"
#include "forms/form_design.h"
#include "forms/form_host.h"
#include "raster/form_renderer.h"
#include "raster/pixels.h"

namespace offscreen {

// The forms runtime with its window in memory: the frames drawn as a shell
// draws them, the theme, the programs and the controllers for real, and no
// window system. For the tools that picture the window and for tests of the
// real services without a display. A box is written to standard error and
// kept in boxes().
//
// Threads: one thread drives it (and the controllers); pictures and fonts are
// prepared on the renderer's workers.
class OffscreenRuntime : private backends::PosixServices {
 public:
  OffscreenRuntime(const forms::FormDesign& design, double scale);
  ~OffscreenRuntime() override;

  forms::FormHost& host() { return host_; }
  const forms::FormHost& host() const { return host_; }
  // Has the host run the form's load handler and show the window.
  void start(forms::FormEvents& form);
  // The controllers' news, as a shell's loop takes them (the window has the
  // focus throughout): a step that does not wait.
  void handlePendingEvents();
  // The window given a size it did not ask for (a fullscreen, a kiosk's
  // output), in its units: drawn again.
  void resize(int w, int h);
  // The frame last drawn, of the window's size at the runtime's scale.
  const raster::PixelBuffer& frame() const { return frame_; }
  struct Box {
    std::string title, prompt;
  };
  const std::vector<Box>& boxes() const { return boxes_; }

 private:
  void showWindow() override;
  void redraw() override;
  int messageBox(std::string_view prompt, int buttons, std::string_view title) override;
  void drawFrame();

  const forms::FormDesign& design_;
  const double scale_;  // pixels to each of the window's units
  std::unique_ptr<raster::FormRenderer> renderer_;
  raster::PixelBuffer frame_;
  std::vector<Box> boxes_;
  controllers::GameControllers controllers_;
  int windowW_, windowH_;
  bool shown_ = false;
  forms::FormHost host_;
};

}  // namespace offscreen
