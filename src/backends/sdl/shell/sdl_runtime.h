#pragma once

#include <exception>
#include <memory>
#include <optional>

#include "backends/sdl/form_model.h"
#include "backends/sdl/form_renderer.h"
#include "backends/sdl/message_panel.h"
#include "backends/sdl/sdl_handles.h"
#include "forms/backend.h"
#include "forms/form_host.h"

namespace sdl_backend {

class WaylandCanvas;

// Fails at once, before any work starts, where no display can be had: no
// video driver asked for and neither an X11 nor a Wayland display named.
struct DisplayNamed {
  DisplayNamed();
};

// Tells of a failure that ends the launcher: one line on standard error, and
// for a missing library a box that says what to install (with no window of
// the launcher's: SDL opens the display for it).
void reportFailure(const std::exception& failure);

// Keeps SDL's video subsystem up for as long as the runtime lives.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// The forms runtime over SDL: one borderless window built from a design,
// drawn in software, whose form the host runs. Used on one thread, the one
// that runs SDL's events; pictures and fonts are prepared on the renderer's
// workers.
class SdlRuntime : private forms::Backend {
 public:
  explicit SdlRuntime(const FormDesign& design);
  ~SdlRuntime() override;

  // What the form's handlers speak to.
  forms::FormHost& host() { return host_; }
  const forms::FormHost& host() const { return host_; }
  // Runs the program: creates the window, has the host run the form's load
  // handler and show the window, then delivers events. Every way out is the
  // host's ending: a failure is reported and ends the program with status 1.
  [[noreturn]] void run(FormEvents& form);
  // The parts of run(), for tests that drive the window themselves.
  void start(FormEvents& form);
  void runEventLoop();
  void handleEvent(const SDL_Event& event);

  SDL_Window* window() const { return window_.get(); }

 private:
  std::string launcherDirectory() const override;
  void probeFile(std::string_view name) override;
  std::int64_t startProgram(std::string_view commandLine, int showState) override;
  std::unique_ptr<forms::MusicDevice> makeMusicDevice() override;
  void showWindow() override;
  void redraw() override { dirty_ = true; }
  int messageBox(std::string_view prompt, int buttons, std::string_view title) override;
  [[noreturn]] void endProcessNow(int status) override;

  void present();
  void drawFrame(SDL_Surface* target);
  // Pixels to each of the window's units (more than 1 on a scaled Wayland output).
  double pixelsPerUnit() const;
  void panelBox(std::string_view prompt, std::string_view title);
  void rescale();
  void onButton(const SDL_MouseButtonEvent& button);
  void onKey(const SDL_KeyboardEvent& key);
  void awaitFirstFrame();

  const FormDesign& design_;
  DisplayNamed displayNamed_;
  // Before the video subsystem, so that pictures and fonts are prepared while
  // SDL connects to the display.
  std::unique_ptr<FormRenderer> renderer_;
  SdlVideo video_;
  WindowPtr window_;
  // Under Wayland only: what the window shows.
  std::unique_ptr<WaylandCanvas> wayland_;
  // The message box up inside the window, if any.
  std::optional<MessagePanel> panel_;
  // After the video subsystem and the window: the music stops before SDL does.
  forms::FormHost host_;
  bool dirty_ = true;
};

}  // namespace sdl_backend
