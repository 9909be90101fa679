#include "backends/sdl/sdl_runtime.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "backends/sdl/display_scale.h"
#include "backends/sdl/mixer_music_device.h"
#include "backends/sdl/wayland_canvas.h"
#include "backends/sdl/x11_box_parent.h"
#include "forms/geometry.h"
#include "os/posix/files.h"
#include "os/posix/missing_library.h"
#include "os/posix/program_start.h"
#include "os/posix/signals.h"

namespace sdl_backend {
namespace {

// How long the window's first frame is waited for: a window the display does
// not ask to draw (one covered, say) must not keep the theme silent.
constexpr Uint64 kFirstFrameWaitMs = 100;

constexpr const char* kNoDisplay = "no display available (set DISPLAY or WAYLAND_DISPLAY)";

// SDL quietly falls back to an invisible window when there is no display;
// only an explicit request may choose one.
bool isHeadlessDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

bool videoDriverChosen() {
  return std::getenv("SDL_VIDEODRIVER") != nullptr;
}

// The displays the environment names, as "WAYLAND_DISPLAY=wayland-1, DISPLAY=:0".
std::string namedDisplays() {
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    if (const char* value = std::getenv(variable)) {
      named += (named.empty() ? "" : ", ") + std::string(variable) + "=" + value;
    }
  }
  return named;
}

// Where a display is named but cannot be had, what failed is the connection
// to it.
Failure noDisplay(const char* why) {
  const std::string named = namedDisplays();
  if (named.empty()) return Failure(kNoDisplay);
  std::string message = "cannot connect to the display (" + named + ")";
  if (why && *why) message += std::string(": ") + why;
  return Failure(message);
}

}  // namespace

// Also keeps the video back-ends from printing complaints of their own.
DisplayNamed::DisplayNamed() {
  if (!videoDriverChosen() && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    throw Failure(kNoDisplay);
  }
}

void reportFailure(const std::exception& failure) {
  std::cerr << "launcher: " << failure.what() << '\n';
  // Started from a menu or a file manager, a player sees no standard error.
  if (const auto* missing = dynamic_cast<const os::MissingLibrary*>(&failure)) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, missing->title().c_str(),
                             missing->advice().c_str(), nullptr);
  }
}

SdlVideo::SdlVideo() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SIGTERM and SIGINT are the host's ending (os::watchTerminationSignals).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A borderless window needs no client-side decorations; under GNOME,
  // libdecor without its plug-ins only complains on standard error.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
  // sdl2-compat sets this to 1 inside SDL_Init, and SDL 3 then hides the
  // compositor's scale: the window would come out 400x299 at scale 2. The
  // launcher draws at the output's pixels itself. Only an override outlasts
  // sdl2-compat's own setting; real SDL 2 knows no such hint.
  SDL_SetHintWithPriority("SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY", "0", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw noDisplay(SDL_GetError());
  if (!videoDriverChosen() && isHeadlessDriver(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    throw noDisplay(nullptr);
  }
}

SdlVideo::~SdlVideo() {
  SDL_Quit();
}

SdlRuntime::SdlRuntime(const FormDesign& design)
    : design_(design),
      renderer_(std::make_unique<FormRenderer>(design, 1.0)),
      host_(design, *this) {}

SdlRuntime::~SdlRuntime() = default;

void SdlRuntime::run(FormEvents& form) {
  host_.runToEnd(
      [&] {
        start(form);
        runEventLoop();
      },
      [](const std::exception& failure) { reportFailure(failure); });
}

void SdlRuntime::start(FormEvents& form) {
  const bool wayland = std::string_view(SDL_GetCurrentVideoDriver()) == "wayland";
  const std::string title(design_.title);
  // Under Wayland the compositor's scale shows in the window's size in pixels.
  const Uint32 highDpi = wayland ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
  window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 toPixels(design_.clientWidth, 1.0),
                                 toPixels(design_.clientHeight, 1.0),
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | highDpi));
  if (!window_) throw Failure(std::string("cannot create the window: ") + SDL_GetError());
  rescale();
  if (!design_.icon.empty()) {
    SurfacePtr icon(
        SDL_LoadBMP_RW(SDL_RWFromConstMem(design_.icon.data(), int(design_.icon.size())), 1));
    if (icon) SDL_SetWindowIcon(window_.get(), icon.get());
  }
  if (wayland) wayland_ = std::make_unique<WaylandCanvas>(window_.get());
  host_.start(form);
}

void SdlRuntime::showWindow() {
  if (wayland_) {
    // SDL shows a Wayland window empty; its pixels can only follow.
    SDL_ShowWindow(window_.get());
    // A window of one fixed size: tiling compositors then let it float at that
    // size instead of stretching it over the screen.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    wayland_->holdSize(w, h);
    present();
    wayland_->awaitFirstAnswer();
    SDL_PumpEvents();  // SDL acknowledges it
    wayland_->show();
    return;
  }
  present();
  SDL_ShowWindow(window_.get());
  awaitFirstFrame();
  // The first key reaches the window even where no window manager hands out
  // the keyboard (and a window manager's own choice is the same window).
  SDL_SetWindowInputFocus(window_.get());
}

// What was drawn before the window was mapped is not on the screen: the first
// frame is the one that answers the display's first request to draw. Until
// then nothing else (the theme's library and audio device) competes with it.
void SdlRuntime::awaitFirstFrame() {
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

// Takes the display's scale: the window's size, and the renderer's for the pixels drawn.
void SdlRuntime::rescale() {
  DisplayScale scale = displayScale(window_.get());
  SDL_Rect usable{};
  if (scale.window > 1.0 &&
      SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_.get()), &usable) == 0) {
    const double fitted = forms::scaleToFit(scale.window, design_, usable.w, usable.h);
    scale.drawing *= fitted / scale.window;
    scale.window = fitted;
  }
  if (scale.window != host_.windowScale()) {
    host_.setWindowScale(scale.window);
    SDL_SetWindowSize(window_.get(), toPixels(design_.clientWidth, scale.window),
                      toPixels(design_.clientHeight, scale.window));
    // Placed anew for its new size: SDL centres a window created at no position.
    SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  if (scale.drawing != renderer_->scale()) {
    renderer_ = std::make_unique<FormRenderer>(design_, scale.drawing);
    dirty_ = true;
  }
}

void SdlRuntime::runEventLoop() {
  SDL_Event event;
  while (!host_.ended()) {
    if (SDL_WaitEvent(&event) == 0) throw Failure(std::string("event wait: ") + SDL_GetError());
    handleEvent(event);
  }
}

void SdlRuntime::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // SDL also quits when the compositor goes: that is no request to end
      // but a lost display, a failure as a lost X server is.
      if (wayland_ && wayland_->connectionLost()) throw Failure("the Wayland display was lost");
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
      break;
  }
  if (dirty_ && !host_.ended()) present();
}

void SdlRuntime::onKey(const SDL_KeyboardEvent& key) {
  using forms::Navigation;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  switch (key.keysym.sym) {
    case SDLK_DOWN:
      host_.navigate(Navigation::Next);
      break;
    case SDLK_UP:
      host_.navigate(Navigation::Previous);
      break;
    case SDLK_TAB:
      host_.navigate(shift ? Navigation::Previous : Navigation::Next);
      break;
    // A key held down runs its command once.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      if (!key.repeat) host_.navigate(Navigation::Activate);
      break;
    case SDLK_ESCAPE:
      if (!key.repeat) host_.navigate(Navigation::Cancel);
      break;
    default:
      break;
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
  if (wayland_) {
    const bool resized = !wayland_->holdsCurrentSize();
    if (resized) rescale();  // the compositor's scale or size changed
    if (dirty_ || resized) {
      drawFrame(wayland_->drawable());
      dirty_ = false;
    }
    wayland_->show();
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface) throw Failure(std::string("no window surface: ") + SDL_GetError());
  if (dirty_) {
    drawFrame(surface);
    dirty_ = false;
  }
  SDL_UpdateWindowSurface(window_.get());
}

// The window may have a size it did not ask for (a window manager's
// fullscreen, a kiosk compositor's output): the host places the form in it,
// and the pictures and fonts are prepared for the scale that takes.
void SdlRuntime::drawFrame(SDL_Surface* target) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  host_.setWindowSize(w, h);
  const double perUnit = pixelsPerUnit();
  const forms::DrawPlan plan = host_.plan(perUnit);
  if (plan.scale != renderer_->scale()) {
    renderer_ = std::make_unique<FormRenderer>(design_, plan.scale);
  }
  renderer_->draw(target, plan);
  if (panel_) panel_->draw(target, host_.windowScale() * perUnit);
}

double SdlRuntime::pixelsPerUnit() const {
  int w = 0, pixelW = 0;
  SDL_GetWindowSize(window_.get(), &w, nullptr);
  SDL_GetWindowSizeInPixels(window_.get(), &pixelW, nullptr);
  return w > 0 && pixelW > 0 ? double(pixelW) / w : 1.0;
}

std::string SdlRuntime::launcherDirectory() const {
  return os::launcherDirectory();
}

void SdlRuntime::probeFile(std::string_view name) {
  os::probeFile(name);
}

std::int64_t SdlRuntime::startProgram(std::string_view commandLine, int showState) {
  return os::startProgram(commandLine, showState, os::launcherDirectory());
}

std::unique_ptr<forms::MusicDevice> SdlRuntime::makeMusicDevice() {
  return std::make_unique<MixerMusicDevice>(os::launcherDirectory());
}

int SdlRuntime::messageBox(std::string_view prompt, int /*buttons*/, std::string_view title) {
  if (wayland_) {
    panelBox(prompt, title);
    return 1;
  }
  const std::string t(title), p(prompt);
  // Modal over the window; where no box can be shown the message still reaches someone.
  const X11BoxParent parent(window_.get());
  if (SDL_ShowSimpleMessageBox(0, t.c_str(), p.c_str(), parent.get()) != 0) {
    std::cerr << t << ": " << p << '\n';
  }
  // Clicks on the window while the box was up wait in SDL's queue: they must
  // not run a command now that it is closed.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
  return 1;  // OK, the only button
}

// Under Wayland the box is drawn inside the window: a box of another program
// has no tie to the window and can be lost behind it. The window goes on
// drawing; its own clicks and keys go to the box until it is closed.
void SdlRuntime::panelBox(std::string_view prompt, std::string_view title) {
  try {
    panel_.emplace(std::string(title), std::string(prompt), host_.windowScale() * pixelsPerUnit());
  } catch (const Failure&) {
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
    if (SDL_WaitEvent(&event) == 0) throw Failure(std::string("event wait: ") + SDL_GetError());
    switch (event.type) {
      case SDL_KEYDOWN:
        panel_->key(event.key.keysym.sym);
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
        handleEvent(event);
        break;
    }
    if (panel_->changed()) dirty_ = true;
    if (dirty_ && !host_.ended()) present();
  }
}

// The system releases the window, the display and the devices. SDL's own
// teardown would race with requests still on their way: a wake-up it sent to
// the window on its second display connection fails once the window is gone,
// and Xlib ends the process with status 1 when that connection closes.
void SdlRuntime::endProcessNow(int status) {
  os::endProcessNow(status);
}

}  // namespace sdl_backend
