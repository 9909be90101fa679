#pragma once

#include <memory>
#include <optional>

#include "backends/sdl/form_model.h"
#include "backends/sdl/form_renderer.h"
#include "backends/sdl/sdl_handles.h"
#include "backends/sdl/wayland_canvas.h"
#include "backends/sdl/window_shown.h"
#include "forms/form_state.h"
#include "forms/multimedia_controls.h"
#include "forms/runtime.h"

namespace sdl_backend {

// Fails at once, before any work starts, where no display can be had: no
// video driver asked for and neither an X11 nor a Wayland display named.
struct DisplayNamed {
  DisplayNamed();
};

// Keeps SDL's video subsystem up for as long as the runtime lives.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// The forms runtime over SDL: one borderless window built from a design,
// drawn in software, with its load and click events.
class SdlRuntime : public Runtime {
 public:
  explicit SdlRuntime(const FormDesign& design);
  ~SdlRuntime() override;

  // Creates the window, runs the form's load handler, draws and shows it.
  void start(FormEvents& form);
  // Waits for and delivers events until the program ends.
  void runEventLoop();
  void handleEvent(const SDL_Event& event);

  SDL_Window* window() const { return window_.get(); }
  const FormState& state() const { return state_; }
  const forms::MultimediaControl* multimediaControl(ControlId control) const;

  void setVisible(ControlId control, bool visible) override;
  void setText(ControlId control, std::string text) override;
  std::string text(ControlId control) const override;
  void setProperty(ControlId control, int dispatchId, Variant value) override;
  std::string launcherDirectory() const override;
  void probeFile(std::string_view name) override;
  std::int64_t startProgram(std::string_view commandLine, int showState) override;
  int messageBox(std::string_view prompt, int buttons, std::string_view title) override;
  void unloadWindow() override;
  void end() override;

 private:
  void present();
  void rescale();
  void onButton(const SDL_MouseButtonEvent& button);
  void awaitFirstFrame();

  const FormDesign& design_;
  DisplayNamed displayNamed_;
  // Before the video subsystem, so that pictures and fonts are prepared while
  // SDL connects to the display.
  std::unique_ptr<FormRenderer> renderer_;
  SdlVideo video_;
  // Design pixels to the window's units: its size, and the mouse's coordinates.
  double scale_ = 1.0;
  FormState state_;
  WindowPtr window_;
  // Under Wayland only: what the window shows.
  std::unique_ptr<WaylandCanvas> wayland_;
  // The theme's library and audio device wait for the window's first frame:
  // off the start-up path.
  WindowShown windowShown_;
  forms::MultimediaControls multimedia_;
  FormEvents* form_ = nullptr;
  std::optional<ControlId> pressed_;
  bool dirty_ = true;
  bool ended_ = false;
};

}  // namespace sdl_backend
