#include "backends/wayland/wayland_runtime.h"

#include <chrono>
#include <iostream>
#include <string>
#include <utility>

#include "forms/failure.h"
#include "forms/geometry.h"
#include "forms/key_input.h"
#include "os/posix/desktop_dialog.h"
#include "os/posix/missing_library.h"

namespace wayland_shell {

WaylandRuntime::WaylandRuntime(const forms::FormDesign& design,
                               std::unique_ptr<WaylandDisplay> display,
                               std::unique_ptr<raster::FormRenderer> renderer)
    : LinuxShell(design, std::move(renderer)), display_(std::move(display)), host_(design, *this) {}

WaylandRuntime::~WaylandRuntime() = default;

void WaylandRuntime::run(forms::FormEvents& form) {
  host_.runToEnd(
      [&] {
        start(form);
        runEvents([] { return false; });
      },
      [](const std::exception& failure) { reportFailure(failure); });
}

// The window is asked for before the load handler runs, so that the
// compositor's first configuration comes while the first frame is drawn.
void WaylandRuntime::start(forms::FormEvents& form) {
  window_ = std::make_unique<WaylandWindow>(*display_, std::string(design_.title),
                                            forms::toPixels(design_.clientWidth, 1.0),
                                            forms::toPixels(design_.clientHeight, 1.0));
  seat_ = std::make_unique<WaylandSeat>(*display_, window_->surface(),
                                        [this] { return window_->outputScale(); });
  host_.start(form);
}

// Drawn while the compositor configures the window, handed over with the
// acknowledgement of that configuration, so that the first thing seen is
// the whole frame; then the compositor's answer to it (sway keeps a window
// out of sight until that answer is acknowledged) is waited for a moment.
void WaylandRuntime::showWindow() {
  drawFrame();
  while (!window_->configured() && !host_.ended()) dispatch(-1);
  present();
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + kFirstFrameWait;
  while (!window_->framePresented() && !host_.ended()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    dispatch(int(left.count()));
    // Input waits in the seat's queue for the event loop.
    if (window_->configurePending() || !window_->holdsCurrentFrame()) present();
  }
  startControllers();
}

void WaylandRuntime::dispatch(int timeout) {
  if (display_->dispatch(timeout, wakeUp().descriptor())) clearWakeUp();
}

void WaylandRuntime::runEvents(const std::function<bool()>& done) {
  while (!host_.ended() && !done()) {
    const std::optional<int> timeout = turnWait(seat_->focused(), seat_->untilRepeat());
    dispatch(timeout.value_or(-1));
    seat_->repeatDue();
    handleNews();
    handleControllers();
  }
}

void WaylandRuntime::handlePendingEvents() {
  dispatch(0);
  seat_->repeatDue();
  handleNews();
  readControllersNow(seat_->focused());
}

void WaylandRuntime::handleNews() {
  if (window_->closed()) {
    host_.unloadWindow();
    host_.end();
  }
  seat_->rescaleCursor();
  auto& events = seat_->events();
  while (!events.empty() && !host_.ended()) {
    const InputEvent input = events.front();
    events.pop_front();
    handle(input);
  }
  if (host_.ended()) return;
  // A new size or scale comes with new, blank pixels: all is drawn again.
  if (dirty_ || window_->configurePending() || !window_->holdsCurrentFrame()) present();
}

void WaylandRuntime::handle(const InputEvent& input) {
  using Kind = InputEvent::Kind;
  switch (input.kind) {
    case Kind::Press:
      host_.press(input.x, input.y);
      break;
    case Kind::Release:
      host_.release(input.x, input.y);
      break;
    case Kind::KeyDown:
      host_.keyDown(input.code, forms::navigationKeyOfKeysym(input.symbol), input.shift,
                    input.repeated);
      break;
    case Kind::KeyUp:
      host_.keyUp(input.code);
      break;
    case Kind::FocusGained:
      host_.focusGained(input.keysDown);
      break;
    case Kind::FocusLost:
      host_.focusLost();
      break;
    case Kind::TouchDown:
      host_.touchDown(input.finger, input.x, input.y);
      break;
    case Kind::TouchMotion:
      host_.touchMotion(input.finger, input.x, input.y);
      break;
    case Kind::TouchUp:
      host_.touchUp(input.finger);
      break;
    case Kind::TouchCancel:
      host_.touchCancel();
      break;
  }
}

// The box is drawn in the window, at the window's pixels.
bool WaylandRuntime::boxButtonAt(forms::Surface surface, int x, int y) const {
  if (!panel_ || surface != forms::Surface::Window) return false;
  const double perUnit = window_->scale();
  return panel_->okButton().contains(int(x * perUnit), int(y * perUnit));
}

void WaylandRuntime::present() {
  if (dirty_ || !window_->holdsCurrentFrame()) drawFrame();
  window_->commit();
}

// The window may have a size it did not ask for: the host places the form in
// it, and the pictures and fonts are prepared for the scale that takes.
void WaylandRuntime::drawFrame() {
  host_.setWindowSize(window_->width(), window_->height());
  const double perUnit = window_->scale();
  const forms::DrawPlan plan = host_.plan(perUnit);
  const raster::PixelView target = window_->drawable();
  render(target, plan);
  if (panel_) {
    panel_->setPressed(host_.boxOkPressed());
    panel_->draw(target, host_.windowScale() * perUnit);
  }
  dirty_ = false;
}

// The box drawn inside the window: the window goes on drawing, and its own
// clicks and keys go to the box until it is closed.
int WaylandRuntime::messageBox(std::string_view prompt, int /*buttons*/, std::string_view title) {
  try {
    panel_.emplace(std::string(title), std::string(prompt), host_.windowScale() * window_->scale());
  } catch (const forms::Failure&) {
    tellUndrawableBox(title, prompt);
    return 1;
  }
  struct Closed {
    WaylandRuntime& runtime;
    ~Closed() {
      runtime.panel_.reset();
      runtime.dirty_ = true;
    }
  } closed{*this};
  dirty_ = true;
  present();
  runEvents([this] { return host_.boxAnswered(); });
  return 1;  // OK, the only button
}

void WaylandRuntime::reportFailure(const std::exception& failure) {
  tellFailure(failure);
  // Started from a menu or a file manager, a player sees no standard error;
  // a box of the launcher's would need the very fonts that are missing.
  if (const auto* missing = dynamic_cast<const os::MissingLibrary*>(&failure)) {
    if (!os::showDesktopDialog(missing->title(), missing->advice())) {
      std::cerr << missing->advice() << '\n';
    }
  }
}

}  // namespace wayland_shell
