#include "x_watch.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "child_process.h"
#include "clock.h"

namespace bench {
namespace {

// A window can vanish between two of our requests; that only ends a wait.
int ignoreXError(Display*, XErrorEvent*) {
  return 0;
}

// Without events, a capture now and then still ends the wait for a picture
// drawn in a way XDamage does not see.
constexpr std::int64_t kCapturePollNs = 100 * kNsPerMs;

}  // namespace

XWatch::XWatch() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("cannot open the X display");
  XSetErrorHandler(ignoreXError);
  root_ = DefaultRootWindow(display_);
  int errorBase = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display_, &damageEventBase_, &errorBase) ||
      !XTestQueryExtension(display_, &errorBase, &errorBase, &major, &minor)) {
    throw std::runtime_error("the X server lacks XDamage or XTest");
  }
  serverClockIsOurs_ = serverClockIsOurs();
  XSelectInput(display_, root_, SubstructureNotifyMask);
  XSync(display_, False);
}

// A local X server on Linux stamps its events with CLOCK_MONOTONIC in
// milliseconds, cut to 32 bits. Checked on a property change of a window of
// our own, stamped between two readings of our clock.
bool XWatch::serverClockIsOurs() {
  const Window probe = XCreateWindow(display_, root_, 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, 0, nullptr);
  XSelectInput(display_, probe, PropertyChangeMask);
  const Atom name = XInternAtom(display_, "FRAME_WATCH_CLOCK", False);
  const unsigned char value = 0;
  const std::int64_t before = nowNs();
  XChangeProperty(display_, probe, name, XA_INTEGER, 8, PropModeReplace, &value, 1);
  XEvent event;
  XWindowEvent(display_, probe, PropertyChangeMask, &event);
  const std::int64_t after = nowNs();
  XDestroyWindow(display_, probe);
  const std::int64_t stamped = serverTimeNs(event.xproperty.time, after);
  return stamped >= before - kNsPerMs && stamped <= after + kNsPerMs;
}

// The server's time of an event read at `nowNs`, on our clock: milliseconds
// cut short, so the middle of that millisecond, unless that is still to come.
std::int64_t XWatch::serverTimeNs(Time serverMs, std::int64_t nowNs) {
  const std::int64_t nowMs = nowNs / kNsPerMs;
  const std::uint32_t ago =
      static_cast<std::uint32_t>(nowMs) - static_cast<std::uint32_t>(serverMs);
  return std::min(nowNs, (nowMs - ago) * kNsPerMs + kNsPerMs / 2);
}

XWatch::~XWatch() {
  XCloseDisplay(display_);
}

bool XWatch::waitForEvents(std::int64_t deadlineNs) {
  while (XPending(display_) == 0) {
    const std::int64_t left = deadlineNs - nowNs();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(std::min<std::int64_t>(left / kNsPerMs + 1, 100)));
  }
  return true;
}

std::optional<XWatch::Mapped> XWatch::waitForMap(pid_t owner, std::int64_t deadlineNs,
                                                 const std::function<bool()>& ownerAlive,
                                                 const std::string& title) {
  while (ownerAlive()) {
    if (!waitForEvents(std::min(deadlineNs, nowNs() + 100 * kNsPerMs))) {
      if (nowNs() >= deadlineNs) return std::nullopt;
      continue;
    }
    const std::int64_t arrived = nowNs();
    XEvent event;
    XNextEvent(display_, &event);
    note(event);
    if (event.type != MapNotify || event.xmap.event != root_) continue;
    if (!title.empty() && windowTitle(event.xmap.window) != title) continue;
    const pid_t pid = windowPid(event.xmap.window);
    if (pid == 0 || descendsFrom(pid, owner)) return Mapped{event.xmap.window, arrived, pid};
  }
  return std::nullopt;
}

pid_t XWatch::windowPid(Window window) {
  const Atom netWmPid = XInternAtom(display_, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  pid_t pid = 0;
  if (XGetWindowProperty(display_, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count == 1) {
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return pid;
}

std::string XWatch::windowTitle(Window window) {
  char* name = nullptr;
  if (!XFetchName(display_, window, &name) || !name) return {};
  std::string title(name);
  XFree(name);
  return title;
}

std::optional<Picture> XWatch::capture(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  Picture picture{image->width, image->height, {}};
  picture.rgb.resize(static_cast<std::size_t>(image->width) * image->height * 3);
  std::uint8_t* out = picture.rgb.data();
  const bool plain32 = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                       image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                       image->byte_order == LSBFirst;
  for (int y = 0; y < image->height; ++y) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(image->data) +
                      static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    for (int x = 0; x < image->width; ++x) {
      if (plain32) {
        // BGRX in memory: the common case, read directly, as XGetPixel is slow.
        *out++ = row[4 * x + 2];
        *out++ = row[4 * x + 1];
        *out++ = row[4 * x];
      } else {
        const unsigned long p = XGetPixel(image, x, y);
        *out++ = static_cast<std::uint8_t>((p >> 16) & 0xFF);
        *out++ = static_cast<std::uint8_t>((p >> 8) & 0xFF);
        *out++ = static_cast<std::uint8_t>(p & 0xFF);
      }
    }
  }
  XDestroyImage(image);
  return picture;
}

// Every top-level window is watched for drawing from its creation on, so that
// none of its drawing goes unseen however soon after its mapping it comes.
void XWatch::note(const XEvent& event) {
  if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
    drawings_.erase(event.xcreatewindow.window);
    unmapped_.erase(event.xcreatewindow.window);
    // Not kept: the server frees it with the window.
    XDamageCreate(display_, event.xcreatewindow.window, XDamageReportRawRectangles);
  } else if (event.type == UnmapNotify && event.xunmap.event == root_) {
    unmapped_.try_emplace(event.xunmap.window, nowNs());
  } else if (event.type == damageEventBase_ + XDamageNotify) {
    const auto& drawn = reinterpret_cast<const XDamageNotifyEvent&>(event);
    const std::int64_t now = nowNs();
    Drawings& d = drawings_[drawn.drawable];
    ++d.count;
    d.lastNs = serverClockIsOurs_ ? serverTimeNs(drawn.timestamp, now) : now;
  }
}

void XWatch::noteEvents(int queuedMode) {
  for (int n = XEventsQueued(display_, queuedMode); n > 0;
       n = XEventsQueued(display_, queuedMode)) {
    XEvent event;
    XNextEvent(display_, &event);
    note(event);
  }
}

std::optional<XWatch::Shown> XWatch::waitForPicture(Window window, const Picture& reference,
                                                    std::int64_t deadlineNs, bool captureAtOnce) {
  // A capture holds the server up for milliseconds: one is taken after each
  // new drawing rather than while the program may be drawing its first frame;
  // now and then without one too, for drawing that XDamage does not see.
  std::uint64_t capturedCount = 0;
  std::int64_t capturedNs = captureAtOnce ? nowNs() - kCapturePollNs : nowNs();
  Shown shown{};
  while (nowNs() < deadlineNs) {
    noteEvents(QueuedAfterReading);
    if (drawings_[window].count == capturedCount && nowNs() < capturedNs + kCapturePollNs) {
      waitForEvents(std::min(deadlineNs, capturedNs + kCapturePollNs));
      continue;
    }
    capturedNs = nowNs();
    const auto picture = capture(window);
    if (!picture) break;  // the window is gone
    // The events read already came before the capture's reply: it shows the
    // drawing they report.
    noteEvents(QueuedAlready);
    const Drawings& d = drawings_[window];
    capturedCount = d.count;
    if (looksSame(*picture, reference)) {
      shown.atNs = d.count > 0 ? d.lastNs : capturedNs;
      return shown;
    }
    ++(looksBlack(*picture) ? shown.blackCaptures : shown.otherCaptures);
  }
  return std::nullopt;
}

bool XWatch::waitForQuiet(Window window, std::int64_t quietNs, std::int64_t deadlineNs) {
  for (;;) {
    noteEvents(QueuedAfterReading);
    const Drawings& d = drawings_[window];
    const std::int64_t now = nowNs();
    if (d.count > 0 && now >= d.lastNs + quietNs) return true;
    if (now >= deadlineNs) return false;
    const std::int64_t until = d.count > 0 ? d.lastNs + quietNs : now + kCapturePollNs;
    waitForEvents(std::min(deadlineNs, until));
  }
}

std::optional<std::int64_t> XWatch::unmappedAt(Window window) {
  noteEvents(QueuedAfterReading);
  const auto it = unmapped_.find(window);
  if (it == unmapped_.end()) return std::nullopt;
  return it->second;
}

void XWatch::pointInto(Window window, int x, int y) {
  int rootX = 0, rootY = 0;
  Window child = None;
  XTranslateCoordinates(display_, window, root_, x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}

std::int64_t XWatch::clickLeftButton() {
  const std::int64_t at = nowNs();
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
  return at;
}

std::int64_t XWatch::pressKey(const char* keysymName) {
  const KeySym keysym = XStringToKeysym(keysymName);
  const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
  if (code == 0) throw std::runtime_error(std::string("no key for ") + keysymName);
  const std::int64_t at = nowNs();
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XFlush(display_);
  return at;
}

}  // namespace bench
