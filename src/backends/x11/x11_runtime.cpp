#include "backends/x11/x11_runtime.h"

#include <X11/XKBlib.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "forms/failure.h"
#include "forms/geometry.h"
#include "forms/key_input.h"
#include "os/posix/missing_library.h"
#include "os/posix/signals.h"
#include "raster/bmp_picture.h"

namespace x11_shell {
namespace {

// KeymapState: the keys down as the focus comes, in order with the keys'
// own events (a query of them would race with keys pressed meanwhile).
constexpr long kWindowEvents = ExposureMask | StructureNotifyMask | FocusChangeMask |
                               KeymapStateMask | ButtonPressMask | ButtonReleaseMask |
                               KeyPressMask | KeyReleaseMask;

// A lost server (or xkill) ends the program through its one ending, with one
// line, instead of Xlib's exit() from inside the event loop.
std::atomic<forms::FormHost*> hostOfLostDisplay = nullptr;
int onDisplayLost(Display*) {
  std::cerr << "launcher: the X display was lost\n";
  if (forms::FormHost* host = hostOfLostDisplay.load()) host->endProgram(1);
  os::endProcessNow(1);
}

// What the first frame or a box waits for without taking any input.
struct AwaitedEvent {
  Window window;
  Atom ping;
};
Bool windowManagerEvent(Display*, XEvent* event, XPointer arg) {
  const auto* awaited = reinterpret_cast<const AwaitedEvent*>(arg);
  if (event->xany.window != awaited->window && event->type != ClientMessage) return False;
  switch (event->type) {
    case Expose:
    case ConfigureNotify:
    case MapNotify:
      return event->xany.window == awaited->window;
    case ClientMessage:
      return Atom(event->xclient.data.l[0]) == awaited->ping;
    default:
      return False;
  }
}

}  // namespace

X11Runtime::X11Runtime(const forms::FormDesign& design, X11Display display,
                       std::unique_ptr<raster::FormRenderer> renderer)
    : LinuxShell(design, std::move(renderer)), display_(std::move(display)), host_(design, *this) {
  hostOfLostDisplay = &host_;
  XSetIOErrorHandler(onDisplayLost);
  Bool supported = False;
  detectableRepeat_ = XkbSetDetectableAutoRepeat(display_.get(), True, &supported) && supported;
}

X11Runtime::~X11Runtime() {
  hostOfLostDisplay = nullptr;
}

void X11Runtime::run(forms::FormEvents& form) {
  host_.runToEnd(
      [&] {
        start(form);
        runEvents([] { return false; });
      },
      [this](const std::exception& failure) { reportFailure(failure); });
}

void X11Runtime::start(forms::FormEvents& form) {
  create();
  host_.start(form);
}

void X11Runtime::handlePendingEvents() {
  Display* d = display_.get();
  while (!host_.ended() && XPending(d)) {
    XEvent event;
    XNextEvent(d, &event);
    handle(event);
  }
  readControllersNow(focused());
}

// Sized by the desktop's scale and only as large as the screen (less its
// panels) holds, shrunk below the design's size on a smaller one; placed by
// the window manager (with none, at the server's default, its top-left).
void X11Runtime::create() {
  const double dpi = display_.xftDpi().value_or(forms::kDesignDpi);
  const Area usable = display_.usableArea();
  const double scale = forms::scaleForDisplay(design_, dpi, usable.w, usable.h);
  host_.setWindowScale(scale);
  w_ = forms::toPixels(design_.clientWidth, scale);
  h_ = forms::toPixels(design_.clientHeight, scale);
  window_ = display_.makeWindow(0, 0, w_, h_, kWindowEvents);
  display_.name(window_, design_.title, display_.atoms().netWmWindowTypeNormal, w_, h_);
  display_.undecorate(window_);
  if (!design_.icon.empty()) {
    if (const auto icon = raster::decodeBmp(design_.icon)) {
      display_.setIcon(window_, icon->w, icon->h, icon->argb);
    }
  }
  put_.emplace(display_.get(), window_, display_.visual(), display_.depth());
}

// Drawn before the window is mapped (what cannot be drawn shows no window),
// put on the first expose, so that the first thing seen is the whole frame.
void X11Runtime::showWindow() {
  drawFrame();
  shown_ = true;
  XMapWindow(display_.get(), window_);
  XFlush(display_.get());
  awaitFirstExpose(kFirstFrameWait);
  startControllers();
}

void X11Runtime::awaitFirstExpose(std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + wait;
  AwaitedEvent awaited{window_, display_.atoms().netWmPing};
  for (;;) {
    XEvent event;
    while (XCheckIfEvent(display_.get(), &event, windowManagerEvent,
                         reinterpret_cast<XPointer>(&awaited))) {
      const bool exposed = event.type == Expose && event.xexpose.count == 0;
      handle(event);
      if (exposed) return;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd connection{display_.descriptor(), POLLIN, 0};
    ::poll(&connection, 1, int(left.count()) + 1);
    XEventsQueued(display_.get(), QueuedAfterReading);
  }
}

// The first key reaches the window even where no window manager hands out
// the keyboard (and a window manager's own choice is the same window). Asked
// as the window is mapped, and until it takes it once: where a window
// manager's frame is mapped after the window, the window is not viewable yet
// and cannot have it, and its first expose tells that it is.
void X11Runtime::takeFocus() {
  if (!focusTaken_) focusTaken_ = display_.focus(window_);
}

void X11Runtime::runEvents(const std::function<bool()>& done) {
  Display* d = display_.get();
  while (!host_.ended() && !done()) {
    // Some events may already wait in Xlib's queue, read by a reply.
    if (XPending(d)) {
      XEvent event;
      XNextEvent(d, &event);
      handle(event);
      continue;
    }
    const std::optional<int> wait = turnWait(focused());
    if (XPending(d)) continue;  // read meanwhile
    pollfd watched[] = {{display_.descriptor(), POLLIN, 0}, {wakeUp().descriptor(), POLLIN, 0}};
    const int ready = ::poll(watched, 2, wait.value_or(-1));
    if (ready > 0 && watched[1].revents) {
      clearWakeUp();
      handleControllers();
    }
    // A connection closed by the server shows in the next read, which calls
    // the lost display's handler.
    if (ready > 0 && watched[0].revents) XEventsQueued(d, QueuedAfterReading);
  }
}

void X11Runtime::handle(const XEvent& event) {
  // Xlib gives it no window: the keyboard's map changed.
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(const_cast<XMappingEvent*>(&event.xmapping));
    return;
  }
  // Right after a FocusIn of ours, the keys down at that moment.
  if (event.type == KeymapNotify) {
    if (std::exchange(keymapAwaited_, false)) {
      std::vector<forms::InputModel::KeyCode> down;
      for (unsigned code = 0; code < 256; ++code) {
        if (event.xkeymap.key_vector[code / 8] & (1 << (code % 8))) down.push_back(code);
      }
      host_.focusGained(down);
    }
    return;
  }
  const bool onBox = box_ && event.xany.window == box_->window();
  if (!onBox && event.xany.window != window_) return;
  switch (event.type) {
    case Expose:
      if (event.xexpose.count != 0) break;
      if (onBox) {
        box_->present(host_.boxOkPressed(), true);
      } else {
        takeFocus();
        present();
      }
      break;
    case ConfigureNotify:
      // A size the window did not ask for (a window manager's fullscreen)
      // shows the form fitted into it.
      if (!onBox && (event.xconfigure.width != w_ || event.xconfigure.height != h_)) {
        w_ = event.xconfigure.width;
        h_ = event.xconfigure.height;
        dirty_ = true;
      }
      break;
    case MapNotify:
      if (onBox) {
        // No window manager hands a new box the keyboard; most would.
        display_.focus(box_->window());
      } else {
        takeFocus();
      }
      break;
    case FocusIn:
    case FocusOut:
      onFocus(event.xfocus, onBox ? boxFocused_ : windowFocused_);
      if (!onBox && event.type == FocusIn && windowFocused_) keepBoxOnTop();
      break;
    case ButtonPress:
    case ButtonRelease: {
      if (event.xbutton.button != Button1) break;
      lastInput_ = event.xbutton.time;
      const auto surface = onBox ? forms::Surface::Box : forms::Surface::Window;
      if (event.type == ButtonPress) {
        host_.press(event.xbutton.x, event.xbutton.y, surface);
        if (!onBox) keepBoxOnTop();
      } else {
        host_.release(event.xbutton.x, event.xbutton.y, surface);
      }
      break;
    }
    case KeyPress:
      onKeyPress(event.xkey);
      break;
    case KeyRelease:
      onKeyRelease(event.xkey);
      break;
    case ClientMessage:
      if (!display_.protocolMessage(event.xclient)) break;
      if (onBox) {
        host_.closeBox();
      } else {
        host_.unloadWindow();
        host_.end();
      }
      break;
    default:
      break;
  }
  if (box_) box_->present(host_.boxOkPressed(), false);
  // A box may be up where the first frame could not be drawn (a library missing).
  if (dirty_ && shown_ && !host_.ended()) present();
}

// A grab's focus (a window manager's Alt+Tab) comes and goes with it. The
// keys down as it comes (told next) are held from before.
void X11Runtime::onFocus(const XFocusChangeEvent& focus, bool& focused) {
  if (focus.mode != NotifyNormal && focus.mode != NotifyWhileGrabbed) return;
  focused = focus.type == FocusIn;
  if (!focused) {
    host_.focusLost();
    return;
  }
  // The keys down come next, in KeymapNotify.
  keymapAwaited_ = true;
}

void X11Runtime::onKeyPress(const XKeyEvent& key) {
  lastInput_ = key.time;
  // The key's own symbol, unshifted: Shift+Tab is Tab with Shift held.
  XKeyEvent copy = key;
  host_.keyDown(key.keycode, forms::navigationKeyOfKeysym(XLookupKeysym(&copy, 0)),
                (key.state & ShiftMask) != 0,
                // X tells no repeat but as a pair (see onKeyRelease).
                std::exchange(repeatNext_, false) ? std::optional(true) : std::nullopt);
}

// Without detectable auto-repeat a held key's repeat is a release and a
// press of it at the same moment, queued together.
void X11Runtime::onKeyRelease(const XKeyEvent& key) {
  Display* d = display_.get();
  if (!detectableRepeat_ && XEventsQueued(d, QueuedAfterReading)) {
    XEvent next;
    XPeekEvent(d, &next);
    repeatNext_ = next.type == KeyPress && next.xkey.keycode == key.keycode &&
                  next.xkey.time == key.time && next.xkey.window == key.window;
    if (repeatNext_) return;
  }
  host_.keyUp(key.keycode);
}

// The box stays over the window and keeps the keyboard: a window manager
// raises the window it is clicked on, and may hand it the focus.
void X11Runtime::keepBoxOnTop() {
  if (box_) display_.activate(box_->window(), window_, lastInput_);
}

void X11Runtime::present() {
  if (dirty_) drawFrame();
  put_->put();
}

// The window may have a size it did not ask for: the host places the form in
// it, and the pictures and fonts are prepared for the scale that takes.
void X11Runtime::drawFrame() {
  host_.setWindowSize(w_, h_);
  const forms::DrawPlan plan = host_.plan();
  render(raster::PixelView{put_->canvas(w_, h_), w_, h_, w_ * 4}, plan);
  dirty_ = false;
}

int X11Runtime::messageBox(std::string_view prompt, int /*buttons*/, std::string_view title) {
  try {
    // A window shrunk to a small screen keeps a box of readable letters.
    box_.emplace(display_, window_, std::string(title), std::string(prompt),
                 std::max(1.0, host_.windowScale()));
  } catch (const forms::Failure&) {
    tellUndrawableBox(title, prompt);
    return 1;
  }
  runEvents([this] { return host_.boxAnswered(); });
  // The box's focus goes back to the window, where no window manager hands it
  // back (the box's own focus would fall to the root).
  const bool hadFocus = std::exchange(boxFocused_, false);
  box_.reset();
  if (hadFocus) display_.focus(window_);
  return 1;  // OK, the only button
}

bool X11Runtime::boxButtonAt(forms::Surface surface, int x, int y) const {
  return surface == forms::Surface::Box && box_ && box_->okAt(x, y);
}

void X11Runtime::reportFailure(const std::exception& failure) {
  tellFailure(failure);
  // Started from a menu or a file manager, a player sees no standard error.
  const auto* missing = dynamic_cast<const os::MissingLibrary*>(&failure);
  if (!missing || host_.ended()) return;
  box_.reset();
  host_.messageBox(missing->advice(), forms::kOkOnly, missing->title());
}

}  // namespace x11_shell
