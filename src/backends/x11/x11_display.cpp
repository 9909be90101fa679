#include "backends/x11/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "backends/x11/x11_error_trap.h"
#include "backends/x11/xft_dpi.h"
#include "forms/failure.h"
#include "os/posix/loaded_library.h"

namespace x11_shell {
namespace {

// A window manager reads these five longs; only "decorations: none" is set.
struct MotifHints {
  unsigned long flags, functions, decorations;
  long inputMode;
  unsigned long status;
};
constexpr unsigned long kMotifDecorations = 1UL << 1;

// RandR's monitors, loaded rather than linked: not every distribution brings
// libXrandr. Without it, or on a server older than RandR 1.5, the whole
// screen is the monitor.
struct Randr {
  decltype(&::XRRQueryExtension) queryExtension = nullptr;
  decltype(&::XRRQueryVersion) queryVersion = nullptr;
  decltype(&::XRRGetMonitors) getMonitors = nullptr;
  decltype(&::XRRFreeMonitors) freeMonitors = nullptr;
};

std::optional<Randr> loadRandr() {
  os::LoadedLibrary library("libXrandr.so.2", "libXrandr");
  Randr randr;
  library.find("XRRQueryExtension", randr.queryExtension);
  library.find("XRRQueryVersion", randr.queryVersion);
  library.find("XRRGetMonitors", randr.getMonitors);
  library.find("XRRFreeMonitors", randr.freeMonitors);
  if (!library.problem().empty()) return std::nullopt;
  return randr;
}

// The primary monitor (or the first one).
std::optional<Area> primaryMonitor(Display* display, Window root) {
  const std::optional<Randr> randr = loadRandr();
  int eventBase = 0, errorBase = 0, major = 0, minor = 0, count = 0;
  if (!randr || !randr->queryExtension(display, &eventBase, &errorBase) ||
      !randr->queryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
    return std::nullopt;
  }
  XRRMonitorInfo* monitors = randr->getMonitors(display, root, True, &count);
  if (!monitors) return std::nullopt;
  std::optional<Area> found;
  for (int i = 0; i < count; ++i) {
    if (monitors[i].primary || i == 0) {
      found = Area{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
    }
    if (monitors[i].primary) break;
  }
  randr->freeMonitors(monitors);
  return found;
}

// The screen's default visual where it is TrueColor (no colour map of our
// own needed), else the deepest TrueColor one up to 24 bits.
std::optional<XVisualInfo> trueColourVisual(Display* display, int screen) {
  XVisualInfo wanted{};
  wanted.screen = screen;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &wanted, &count);
  if (!found) return std::nullopt;
  std::optional<XVisualInfo> chosen;
  for (int i = 0; i < count; ++i) {
    if (found[i].visual == DefaultVisual(display, screen)) {
      chosen = found[i];
      break;
    }
    const auto rank = [](int depth) { return depth <= 24 ? depth : 0; };
    if (!chosen || rank(found[i].depth) > rank(chosen->depth)) chosen = found[i];
  }
  XFree(found);
  return chosen;
}

const char* const kAtomNames[] = {"WM_PROTOCOLS",
                                  "WM_DELETE_WINDOW",
                                  "_NET_WM_PING",
                                  "_NET_WM_NAME",
                                  "UTF8_STRING",
                                  "_NET_WM_PID",
                                  "_NET_WM_ICON",
                                  "_NET_WM_WINDOW_TYPE",
                                  "_NET_WM_WINDOW_TYPE_NORMAL",
                                  "_NET_WM_WINDOW_TYPE_DIALOG",
                                  "_NET_WM_STATE",
                                  "_NET_WM_STATE_MODAL",
                                  "_NET_WORKAREA",
                                  "_NET_SUPPORTED",
                                  "_NET_SUPPORTING_WM_CHECK",
                                  "_NET_ACTIVE_WINDOW",
                                  "_MOTIF_WM_HINTS"};
static_assert(std::size(kAtomNames) * sizeof(Atom) == sizeof(Atoms));

}  // namespace

std::optional<X11Display> X11Display::open() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  const std::optional<XVisualInfo> visual = trueColourVisual(display, DefaultScreen(display));
  if (!visual) {
    XCloseDisplay(display);
    throw forms::Failure("the X display offers no true-colour visual");
  }
  return X11Display(display, visual->visual, visual->depth);
}

X11Display::X11Display(Display* display, Visual* visual, int depth)
    : display_(display),
      screen_(DefaultScreen(display)),
      root_(RootWindow(display, screen_)),
      visual_(visual),
      depth_(depth) {
  XInternAtoms(display_, const_cast<char**>(kAtomNames), int(std::size(kAtomNames)), False,
               reinterpret_cast<Atom*>(&atoms_));
  monitor_ =
      primaryMonitor(display_, root_)
          .value_or(Area{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)});
}

X11Display::X11Display(X11Display&& other) noexcept
    : display_(std::exchange(other.display_, nullptr)),
      screen_(other.screen_),
      root_(other.root_),
      visual_(other.visual_),
      depth_(other.depth_),
      colormap_(std::exchange(other.colormap_, None)),
      atoms_(other.atoms_),
      monitor_(other.monitor_) {}

X11Display::~X11Display() {
  if (!display_) return;
  if (colormap_) XFreeColormap(display_, colormap_);
  XCloseDisplay(display_);
}

std::optional<double> X11Display::xftDpi() const {
  // Fetched by XOpenDisplay: no request to the server.
  return x11_shell::xftDpi(XResourceManagerString(display_));
}

std::vector<unsigned long> X11Display::longs(Window window, Atom property, Atom type,
                                             long most) const {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> found;
  if (XGetWindowProperty(display_, window, property, 0, most, False, type, &actual, &format, &items,
                         &left, &data) == Success &&
      data && format == 32) {
    // Format 32 items come as C longs, whatever their size.
    const auto* item = reinterpret_cast<const unsigned long*>(data);
    found.assign(item, item + items);
  }
  if (data) XFree(data);
  return found;
}

// The monitor within the first desktop's work area.
Area X11Display::usableArea() const {
  Area usable = monitor_;
  const std::vector<unsigned long> area = longs(root_, atoms_.netWorkArea, XA_CARDINAL, 4);
  if (area.size() >= 4) {
    const auto at = [&](int i) { return int(long(area[i])); };
    const int x0 = std::max(usable.x, at(0));
    const int y0 = std::max(usable.y, at(1));
    const int x1 = std::min(usable.x + usable.w, at(0) + at(2));
    const int y1 = std::min(usable.y + usable.h, at(1) + at(3));
    if (x1 > x0 && y1 > y0) usable = {x0, y0, x1 - x0, y1 - y0};
  }
  return usable;
}

Window X11Display::makeWindow(int x, int y, int w, int h, long events) {
  XSetWindowAttributes attributes{};
  unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask;
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.event_mask = events;
  if (visual_ != DefaultVisual(display_, screen_)) {
    if (!colormap_) colormap_ = XCreateColormap(display_, root_, visual_, AllocNone);
    attributes.colormap = colormap_;
    mask |= CWColormap;
  }
  X11ErrorTrap trap(display_);
  const Window window = XCreateWindow(display_, root_, x, y, unsigned(w), unsigned(h), 0, depth_,
                                      InputOutput, visual_, mask, &attributes);
  if (trap.failed()) throw forms::Failure("the X server cannot make a window: " + trap.error());
  return window;
}

void X11Display::name(Window window, std::string_view title, Atom type, int w, int h,
                      std::optional<Point> at) {
  const std::string name(title);
  XTextProperty textName{};
  char* names[] = {const_cast<char*>(name.c_str())};
  XStringListToTextProperty(names, 1, &textName);
  XSizeHints* size = XAllocSizeHints();
  size->flags = PMinSize | PMaxSize;
  if (at) {
    size->flags |= USPosition | PPosition;
    size->x = at->x;
    size->y = at->y;
  }
  size->min_width = size->max_width = w;
  size->min_height = size->max_height = h;
  XWMHints* wm = XAllocWMHints();
  wm->flags = InputHint | StateHint;
  wm->input = True;
  wm->initial_state = NormalState;
  XClassHint* classHint = XAllocClassHint();
  std::string program = "launcher";
  if (const char* exe = program_invocation_short_name; exe && *exe) program = exe;
  classHint->res_name = classHint->res_class = program.data();
  XSetWMProperties(display_, window, &textName, nullptr, nullptr, 0, size, wm, classHint);
  XFree(size);
  XFree(wm);
  XFree(classHint);
  XFree(textName.value);

  Atom protocols[] = {atoms_.wmDeleteWindow, atoms_.netWmPing};
  XSetWMProtocols(display_, window, protocols, int(std::size(protocols)));
  XChangeProperty(display_, window, atoms_.netWmName, atoms_.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name.data()), int(name.size()));
  const long pid = ::getpid();
  XChangeProperty(display_, window, atoms_.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XChangeProperty(display_, window, atoms_.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
}

void X11Display::setIcon(Window window, int w, int h, std::span<const std::uint32_t> argb) {
  // Format 32 properties travel as C longs, whatever their size.
  std::vector<long> icon;
  icon.reserve(2 + argb.size());
  icon.push_back(w);
  icon.push_back(h);
  icon.insert(icon.end(), argb.begin(), argb.end());
  XChangeProperty(display_, window, atoms_.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(icon.data()), int(icon.size()));
}

// Set whether or not a window manager runs yet (the atom interned with the
// others): one started after the window is mapped reads it as it takes the
// window over.
void X11Display::undecorate(Window window) {
  const MotifHints hints{kMotifDecorations, 0, 0, 0, 0};
  XChangeProperty(display_, window, atoms_.motifWmHints, atoms_.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&hints), 5);
}

bool X11Display::focus(Window window) {
  X11ErrorTrap trap(display_);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  return !trap.failed();
}

// A window manager's list of what it does outlives it on the root window:
// only the check window of one that still runs names itself.
bool X11Display::windowManagerActivates() const {
  const auto checkOf = [this](Window window) {
    const auto check = longs(window, atoms_.netSupportingWmCheck, XA_WINDOW, 1);
    return check.empty() ? Window(None) : Window(check[0]);
  };
  const Window check = checkOf(root_);
  if (check == None) return false;
  {
    X11ErrorTrap trap(display_);  // it may be gone
    if (checkOf(check) != check || trap.failed()) return false;
  }
  const auto supported = longs(root_, atoms_.netSupported, XA_ATOM, 1024);
  return std::find(supported.begin(), supported.end(), atoms_.netActiveWindow) != supported.end();
}

void X11Display::activate(Window window, Window active, Time time) {
  if (!windowManagerActivates()) {
    X11ErrorTrap trap(display_);
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    return;
  }
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = atoms_.netActiveWindow;
  request.xclient.format = 32;
  request.xclient.data.l[0] = 1;  // asked by the application itself
  request.xclient.data.l[1] = long(time);
  request.xclient.data.l[2] = long(active);
  XSendEvent(display_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &request);
  XFlush(display_);
}

bool X11Display::protocolMessage(const XClientMessageEvent& message) {
  if (message.message_type != atoms_.wmProtocols || message.format != 32) return false;
  const Atom protocol = Atom(message.data.l[0]);
  if (protocol == atoms_.netWmPing) {
    // Answered at once, or the window manager takes the launcher for hung.
    XEvent reply{};
    reply.xclient = message;
    reply.xclient.window = root_;
    XSendEvent(display_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    XFlush(display_);
    return false;
  }
  return protocol == atoms_.wmDeleteWindow;
}

}  // namespace x11_shell
