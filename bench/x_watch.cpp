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
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display_, &eventBase, &errorBase) ||
      !XTestQueryExtension(display_, &errorBase, &errorBase, &major, &minor)) {
    throw std::runtime_error("the X server lacks XDamage or XTest");
  }
  XSelectInput(display_, root_, SubstructureNotifyMask);
  XSync(display_, False);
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
                                                 const std::function<bool()>& ownerAlive) {
  while (ownerAlive()) {
    if (!waitForEvents(std::min(deadlineNs, nowNs() + 100 * kNsPerMs))) {
      if (nowNs() >= deadlineNs) return std::nullopt;
      continue;
    }
    const std::int64_t arrived = nowNs();
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != MapNotify || event.xmap.event != root_) continue;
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

std::optional<Picture> XWatch::capture(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  Picture picture{image->width, image->height, {}};
  picture.rgb.reserve(static_cast<std::size_t>(image->width) * image->height * 3);
  const bool plain32 = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                       image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                       image->byte_order == LSBFirst;
  for (int y = 0; y < image->height; ++y) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(image->data) +
                      static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    for (int x = 0; x < image->width; ++x) {
      if (plain32) {
        // BGRX in memory: the common case, read directly, as XGetPixel is slow.
        picture.rgb.insert(picture.rgb.end(), {row[4 * x + 2], row[4 * x + 1], row[4 * x]});
      } else {
        const unsigned long p = XGetPixel(image, x, y);
        picture.rgb.insert(picture.rgb.end(), {static_cast<std::uint8_t>((p >> 16) & 0xFF),
                                               static_cast<std::uint8_t>((p >> 8) & 0xFF),
                                               static_cast<std::uint8_t>(p & 0xFF)});
      }
    }
  }
  XDestroyImage(image);
  return picture;
}

std::optional<std::int64_t> XWatch::waitForPicture(Window window, const Picture& reference,
                                                   std::int64_t deadlineNs) {
  // Created before the first look, so that no drawing after it goes unseen.
  const Damage damage = XDamageCreate(display_, window, XDamageReportNonEmpty);
  XSync(display_, False);
  std::optional<std::int64_t> shown;
  std::int64_t seen = nowNs();
  while (!shown) {
    const auto picture = capture(window);
    if (!picture) break;  // the window is gone
    if (looksSame(*picture, reference)) {
      shown = seen;
      break;
    }
    const bool damaged = waitForEvents(std::min(deadlineNs, nowNs() + kCapturePollNs));
    seen = nowNs();
    if (!damaged && seen >= deadlineNs) break;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
    XDamageSubtract(display_, damage, None, None);
  }
  XDamageDestroy(display_, damage);
  XSync(display_, False);
  return shown;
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
