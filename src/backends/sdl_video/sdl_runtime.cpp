#include "backends/sdl_video/sdl_runtime.h"

#include <iostream>
#include <string>
#include <utility>

#include "backends/sdl/newer_sdl.h"
#include "backends/sdl_video/display_scale.h"
#include "backends/sdl_video/surface_view.h"
#include "forms/failure.h"
#include "forms/geometry.h"
#include "forms/key_input.h"
#include "forms/navigation.h"

namespace sdl_video {
namespace {

// How long the window's first frame is waited for: a window the display does
// not ask to draw (one covered, say) must not keep the theme silent.
constexpr Uint64 kFirstFrameWaitMs = 100;

boxes::MessagePanel::Key panelKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return boxes::MessagePanel::Key::Return;
    case SDLK_ESCAPE:
      return boxes::MessagePanel::Key::Escape;
    case SDLK_SPACE:
      return boxes::MessagePanel::Key::Space;
    default:
      return boxes::MessagePanel::Key::Other;
  }
}

std::optional<forms::NavigationKey> navigationKeyOf(SDL_Keycode key) {
  using forms::NavigationKey;
  switch (key) {
    case SDLK_DOWN:
      return NavigationKey::Down;
    case SDLK_UP:
      return NavigationKey::Up;
    case SDLK_TAB:
      return NavigationKey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return NavigationKey::Return;
    case SDLK_SPACE:
      return NavigationKey::Space;
    case SDLK_ESCAPE:
      return NavigationKey::Escape;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlRuntime::SdlRuntime(const forms::FormDesign& design)
    : design_(design),
      renderer_(std::make_unique<raster::FormRenderer>(design, 1.0)),
      host_(design, *this) {
  video_.emplace();
}

SdlRuntime::~SdlRuntime() = default;

void SdlRuntime::run(forms::FormEvents& form) {
  host_.runToEnd(
      [&] {
        start(form);
        runEventLoop();
      },
      [](const std::exception& failure) { reportFailure(failure); });
}

void SdlRuntime::start(forms::FormEvents& form) {
  const std::string title(design_.title);
  window_.reset(SDL_CreateWindow(
      title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
      forms::toPixels(design_.clientWidth, 1.0), forms::toPixels(design_.clientHeight, 1.0),
      SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | presenterWindowFlags()));
  if (!window_) throw forms::Failure(std::string("cannot create the window: ") + SDL_GetError());
  rescale();
  setIcon();
  presenter_ = makePresenter(window_.get());
  host_.start(form);
}

void SdlRuntime::setIcon() {
  if (design_.icon.empty()) return;
  sdl::SurfacePtr icon(
      SDL_LoadBMP_RW(SDL_RWFromConstMem(design_.icon.data(), int(design_.icon.size())), 1));
  if (icon) SDL_SetWindowIcon(window_.get(), icon.get());
}

void SdlRuntime::showWindow() {
  presenter_->map({[this] { present(); }, [this] { awaitFirstExpose(); }});
  controllers_.start([] {});
}

// Until the display first asks the window to draw, nothing else (the theme's
// library and audio device) competes with its first frame.
void SdlRuntime::awaitFirstExpose() {
  const Uint64 deadline = SDL_GetTicks64() + kFirstFrameWaitMs;
  SDL_Event event;
  while (!host_.ended()) {
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline || SDL_WaitEventTimeout(&event, int(deadline - now)) == 0) return;
    const bool exposed =
        event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED;
    handleEvent(event);
    if (exposed) return;
  }
}

DisplayScale SdlRuntime::fitted(DisplayScale scale, int w, int h) const {
  const double fit = forms::scaleToFit(scale.window, design_, w, h);
  scale.drawing *= fit / scale.window;
  scale.window = fit;
  return scale;
}

// The window's size in its units, and the renderer's for the pixels drawn.
void SdlRuntime::applyScale(const DisplayScale& scale) {
  host_.setWindowScale(scale.window);
  if (scale.drawing != renderer_->scale()) {
    renderer_ = std::make_unique<raster::FormRenderer>(design_, scale.drawing);
    dirty_ = true;
  }
}

// Takes the display's scale: the window's size, and the renderer's for the pixels drawn.
void SdlRuntime::rescale() {
  DisplayScale scale = displayScale(window_.get());
  SDL_Rect usable{};
  if (scale.window > 1.0 &&
      SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_.get()), &usable) == 0) {
    scale = fitted(scale, usable.w, usable.h);
  }
  if (scale.window != host_.windowScale()) {
    SDL_SetWindowSize(window_.get(), forms::toPixels(design_.clientWidth, scale.window),
                      forms::toPixels(design_.clientHeight, scale.window));
    // Placed anew for its new size: SDL centres a window created at no position.
    SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  applyScale(scale);
}

void SdlRuntime::runEventLoop() {
  SDL_Event event;
  while (!host_.ended()) {
    waitEvent(event);
    handleEvent(event);
  }
}

void SdlRuntime::handlePendingEvents() {
  controllers_.poll();
  SDL_Event event;
  while (!host_.ended() && SDL_PollEvent(&event)) handleEvent(event);
}

void SdlRuntime::waitEvent(SDL_Event& event) {
  for (;;) {
    const std::optional<int> untilPoll =
        controllers_.untilPoll(SDL_GetKeyboardFocus() == window_.get());
    if (!untilPoll) {
      if (SDL_WaitEvent(&event) == 0) {
        throw forms::Failure(std::string("event wait: ") + SDL_GetError());
      }
      return;
    }
    if (*untilPoll == 0) {
      controllers_.poll();
    } else if (SDL_WaitEventTimeout(&event, *untilPoll) != 0) {
      return;
    }
  }
}

void SdlRuntime::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // SDL also quits when the compositor goes: that is no request to end
      // but a lost display, a failure as a lost X server is.
      if (presenter_ && presenter_->displayLost())
        throw forms::Failure("the Wayland display was lost");
      host_.unloadWindow();
      host_.end();
      return;
    case SDL_WINDOWEVENT:
      // A new size (a window manager's fullscreen; under Wayland also the
      // compositor's scale) comes with new, blank pixels: all is drawn again.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        dirty_ = true;
        present();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        present();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      onButton(event.button);
      break;
    case SDL_KEYDOWN:
      onKey(event.key);
      break;
    default:
      if (const auto input = controllers_.navigation(event)) host_.navigate(*input);
      break;
  }
  if (dirty_ && !host_.ended()) present();
}

void SdlRuntime::onKey(const SDL_KeyboardEvent& key) {
  const auto which = navigationKeyOf(key.keysym.sym);
  if (!which) return;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  if (const auto input = forms::navigationForKey(*which, shift, key.repeat != 0)) {
    host_.navigate(*input);
  }
}

void SdlRuntime::onButton(const SDL_MouseButtonEvent& button) {
  if (button.button != SDL_BUTTON_LEFT) return;
  if (button.type == SDL_MOUSEBUTTONDOWN) {
    host_.press(button.x, button.y);
  } else {
    host_.release(button.x, button.y);
  }
}

void SdlRuntime::present() {
  const bool stale = presenter_->stale();
  if (stale) rescale();  // the compositor's scale or size changed
  if (dirty_ || stale) {
    drawFrame(presenter_->drawable());
    dirty_ = false;
  }
  presenter_->commit();
}

// The window may have a size it did not ask for (a window manager's
// fullscreen, a kiosk compositor's output): the host places the form in it,
// and the pictures and fonts are prepared for the scale that takes.
void SdlRuntime::drawFrame(SDL_Surface* surface) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  drawFrame(surfaceView(surface), w, h, pixelsPerUnit());
}

void SdlRuntime::drawFrame(const raster::PixelView& target, int w, int h, double perUnit) {
  host_.setWindowSize(w, h);
  const forms::DrawPlan plan = host_.plan(perUnit);
  if (plan.scale != renderer_->scale()) {
    renderer_ = std::make_unique<raster::FormRenderer>(design_, plan.scale);
  }
  renderer_->draw(target, plan);
  if (panel_) panel_->draw(target, host_.windowScale() * perUnit);
}

double SdlRuntime::pixelsPerUnit() const {
  int w = 0, pixelW = 0;
  SDL_GetWindowSize(window_.get(), &w, nullptr);
  sdl::windowSizeInPixels(window_.get(), &pixelW, nullptr);
  return w > 0 && pixelW > 0 ? double(pixelW) / w : 1.0;
}

int SdlRuntime::messageBox(std::string_view prompt, int /*buttons*/, std::string_view title) {
  if (presenter_->boxesInWindow()) {
    panelBox(prompt, title);
  } else {
    systemBox(prompt, title);
  }
  return 1;  // OK, the only button
}

void SdlRuntime::systemBox(std::string_view prompt, std::string_view title) {
  const std::string t(title), p(prompt);
  // Where no box can be shown the message still reaches someone.
  if (SDL_ShowSimpleMessageBox(0, t.c_str(), p.c_str(), window_.get()) != 0) {
    std::cerr << t << ": " << p << '\n';
  }
  // Clicks on the window while the box was up wait in SDL's queue: they must
  // not run a command now that it is closed.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
}

// The box drawn inside the window (see Presenter::boxesInWindow). The window
// goes on drawing; its own clicks and keys go to the box until it is closed.
void SdlRuntime::panelBox(std::string_view prompt, std::string_view title) {
  try {
    panel_.emplace(std::string(title), std::string(prompt), host_.windowScale() * pixelsPerUnit());
  } catch (const forms::Failure&) {
    std::cerr << title << ": " << prompt << '\n';
    return;
  }
  struct Closed {
    SdlRuntime& runtime;
    ~Closed() {
      runtime.panel_.reset();
      runtime.dirty_ = true;
    }
  } closed{*this};
  dirty_ = true;
  present();
  SDL_Event event;
  while (!panel_->closed() && !host_.ended()) {
    waitEvent(event);
    switch (event.type) {
      case SDL_KEYDOWN:
        panel_->key(panelKeyOf(event.key.keysym.sym));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        const double perUnit = pixelsPerUnit();
        const int x = int(event.button.x * perUnit), y = int(event.button.y * perUnit);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          panel_->press(x, y);
        } else {
          panel_->release(x, y);
        }
        break;
      }
      default:
        // A controller's A closes the box as Return does, its B as Escape.
        if (controllers_.concerns(event)) {
          const auto input = controllers_.navigation(event);
          if (input == forms::Navigation::Activate) panel_->key(boxes::MessagePanel::Key::Return);
          if (input == forms::Navigation::Cancel) panel_->key(boxes::MessagePanel::Key::Escape);
        } else {
          handleEvent(event);
        }
        break;
    }
    if (panel_->changed()) dirty_ = true;
    if (dirty_ && !host_.ended()) present();
  }
}

}  // namespace sdl_video
