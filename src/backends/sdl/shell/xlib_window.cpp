#include "backends/sdl/shell/xlib_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backends/sdl/shell/display_scale.h"
#include "os/posix/loaded_library.h"

namespace sdl_backend {
namespace {

// What SDL would choose by itself: X11 unless Wayland is named or another
// driver asked for.
bool sdlWouldChooseX11() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string_view(driver) != "x11") return false;
  if (!driver && std::getenv("WAYLAND_DISPLAY")) return false;
  return std::getenv("DISPLAY") != nullptr;
}

constexpr long kInputMask = ButtonPressMask | ButtonReleaseMask | KeyPressMask;

// A window manager reads these five longs; only "decorations: none" is set.
struct MotifHints {
  unsigned long flags, functions, decorations;
  long inputMode;
  unsigned long status;
};
constexpr unsigned long kMotifDecorations = 1UL << 1;

std::optional<forms::NavigationKey> navigationKeyOf(KeySym key) {
  using forms::NavigationKey;
  switch (key) {
    case XK_Down:
      return NavigationKey::Down;
    case XK_Up:
      return NavigationKey::Up;
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return NavigationKey::Tab;
    case XK_Return:
    case XK_KP_Enter:
      return NavigationKey::Return;
    case XK_space:
      return NavigationKey::Space;
    case XK_Escape:
      return NavigationKey::Escape;
    default:
      return std::nullopt;
  }
}

Visual* asVisual(void* visual) {
  return static_cast<Visual*>(visual);
}

// Xlib's own handler ends the process on any error. The window's connection
// asks for nothing whose failure matters (the focus of a window unmapped
// meanwhile, a client message to a window destroyed by another client); the
// errors of any other connection (SDL's) go where they went before.
Display* ownConnection = nullptr;
XErrorHandler othersHandler = nullptr;
int onError(Display* display, XErrorEvent* error) {
  if (display == ownConnection || !othersHandler) return 0;
  return othersHandler(display, error);
}

// RandR's monitors, loaded rather than linked: not every distribution's SDL
// brings libXrandr. Without it, or on a server older than RandR 1.5, the
// window is centred on the whole screen.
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

// SDL's first display: the primary monitor (or the first one).
std::optional<XlibWindow::Area> primaryMonitor(Display* display, Window root) {
  const std::optional<Randr> randr = loadRandr();
  int eventBase = 0, errorBase = 0, major = 0, minor = 0, count = 0;
  if (!randr || !randr->queryExtension(display, &eventBase, &errorBase) ||
      !randr->queryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
    return std::nullopt;
  }
  XRRMonitorInfo* monitors = randr->getMonitors(display, root, True, &count);
  if (!monitors) return std::nullopt;
  std::optional<XlibWindow::Area> found;
  for (int i = 0; i < count; ++i) {
    if (monitors[i].primary || i == 0) {
      found = XlibWindow::Area{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
    }
    if (monitors[i].primary) break;
  }
  randr->freeMonitors(monitors);
  return found;
}

}  // namespace

std::unique_ptr<XlibWindow> XlibWindow::open() {
  if (!sdlWouldChooseX11()) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  ownConnection = display;
  othersHandler = XSetErrorHandler(onError);
  std::unique_ptr<XlibWindow> window(new XlibWindow(display));
  if (!window->visual_) return nullptr;
  return window;
}

XlibWindow::XlibWindow(Display* display)
    : display_(display), screen_(DefaultScreen(display)), root_(RootWindow(display, screen_)) {
  XVisualInfo info{};
  if (XMatchVisualInfo(display_, screen_, 24, TrueColor, &info) && info.red_mask == 0xff0000 &&
      info.green_mask == 0xff00 && info.blue_mask == 0xff) {
    visual_ = info.visual;
  }
  monitor_ =
      primaryMonitor(display_, root_)
          .value_or(Area{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)});
}

XlibWindow::~XlibWindow() {
  if (forwarder_.joinable()) {
    const char stop = 0;
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
    forwarder_.join();
  }
  for (int fd : stopPipe_) {
    if (fd >= 0) ::close(fd);
  }
  if (colormap_) XFreeColormap(display_, colormap_);
  XCloseDisplay(display_);
}

std::optional<double> XlibWindow::xftDpi() const {
  // Fetched by XOpenDisplay: no request to the server.
  return sdl_backend::xftDpi(XResourceManagerString(display_));
}

// As SDL reckons a display's usable bounds: the monitor within the first
// desktop's work area.
XlibWindow::Area XlibWindow::usableArea() const {
  Area usable = monitor_;
  const Atom workArea = XInternAtom(display_, "_NET_WORKAREA", True);
  if (workArea == None) return usable;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, root_, workArea, 0, 4, False, XA_CARDINAL, &type, &format,
                         &items, &left, &data) == Success &&
      data && format == 32 && items >= 4) {
    const auto* area = reinterpret_cast<const long*>(data);
    const int x0 = std::max<int>(usable.x, int(area[0]));
    const int y0 = std::max<int>(usable.y, int(area[1]));
    const int x1 = std::min<int>(usable.x + usable.w, int(area[0] + area[2]));
    const int y1 = std::min<int>(usable.y + usable.h, int(area[1] + area[3]));
    if (x1 > x0 && y1 > y0) usable = {x0, y0, x1 - x0, y1 - y0};
  }
  if (data) XFree(data);
  return usable;
}

void XlibWindow::create(std::string_view title, int w, int h) {
  XSetWindowAttributes attributes{};
  unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask;
  // No background: nothing is drawn before the first frame.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.event_mask = ExposureMask | StructureNotifyMask | kInputMask;
  if (asVisual(visual_) != DefaultVisual(display_, screen_)) {
    colormap_ = XCreateColormap(display_, root_, asVisual(visual_), AllocNone);
    attributes.colormap = colormap_;
    mask |= CWColormap;
  }
  const int x = monitor_.x + (monitor_.w - w) / 2, y = monitor_.y + (monitor_.h - h) / 2;
  window_ = XCreateWindow(display_, root_, x, y, unsigned(w), unsigned(h), 0, 24, InputOutput,
                          asVisual(visual_), mask, &attributes);
  shownW_ = w;
  shownH_ = h;
  setProperties(title, x, y, w, h);
}

void XlibWindow::setProperties(std::string_view title, int x, int y, int w, int h) {
  const std::string name(title);
  XTextProperty textName{};
  char* names[] = {const_cast<char*>(name.c_str())};
  XStringListToTextProperty(names, 1, &textName);
  XSizeHints* size = XAllocSizeHints();
  size->flags = PMinSize | PMaxSize | USPosition;
  size->x = x;
  size->y = y;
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
  XSetWMProperties(display_, window_, &textName, nullptr, nullptr, 0, size, wm, classHint);
  XFree(size);
  XFree(wm);
  XFree(classHint);
  XFree(textName.value);

  const char* atomNames[] = {"WM_DELETE_WINDOW",
                             "_NET_WM_PING",
                             "_NET_WM_NAME",
                             "UTF8_STRING",
                             "_NET_WM_PID",
                             "_NET_WM_WINDOW_TYPE",
                             "_NET_WM_WINDOW_TYPE_NORMAL"};
  Atom atoms[std::size(atomNames)] = {};
  XInternAtoms(display_, const_cast<char**>(atomNames), int(std::size(atomNames)), False, atoms);
  // As SDL's own windows have them but WM_TAKE_FOCUS: a window manager that
  // is offered it leaves the focus to the window, which SDL would take only
  // once it has taken the window over.
  Atom protocols[] = {atoms[0], atoms[1]};
  XSetWMProtocols(display_, window_, protocols, 2);
  XChangeProperty(display_, window_, atoms[2], atoms[3], 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name.data()), int(name.size()));
  const long pid = ::getpid();
  XChangeProperty(display_, window_, atoms[4], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XChangeProperty(display_, window_, atoms[5], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&atoms[6]), 1);
  // No decorations, as a window manager that reads Motif's hints (they all
  // do) takes them; where no window manager ever made the atom, none reads
  // them, and a transient window gets no frame from the simpler ones.
  const Atom motif = XInternAtom(display_, "_MOTIF_WM_HINTS", True);
  if (motif != None) {
    const MotifHints hints{kMotifDecorations, 0, 0, 0, 0};
    XChangeProperty(display_, window_, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hints), 5);
  } else {
    XSetTransientForHint(display_, window_, root_);
  }
}

void XlibWindow::show(const std::function<void(const PixelView&)>& draw,
                      std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  int w = shownW_, h = shownH_;
  // Drawn before the window is mapped: what cannot be drawn shows no window.
  std::vector<std::uint32_t> pixels = drawn(draw, w, h);
  XMapWindow(display_, window_);
  XFlush(display_);
  const auto deadline = Clock::now() + wait;
  bool exposed = false;
  while (!exposed) {
    while (!exposed && XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.xany.window != window_) continue;
      if (event.type == Expose && event.xexpose.count == 0) exposed = true;
      if (event.type == ConfigureNotify) {
        w = event.xconfigure.width;
        h = event.xconfigure.height;
      }
      noteInput(event);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (exposed || left.count() <= 0) break;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&connection, 1, int(left.count()) + 1);
  }
  // A window manager may have given the window another size meanwhile.
  if (w != shownW_ || h != shownH_) pixels = drawn(draw, w, h);
  put(pixels);
  // The first key reaches the window even where no window manager hands out
  // the keyboard. Only a viewable window can take it.
  if (exposed) XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XFlush(display_);
}

std::vector<std::uint32_t> XlibWindow::drawn(const std::function<void(const PixelView&)>& draw,
                                             int w, int h) {
  std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
  draw(PixelView{pixels.data(), w, h, w * 4});
  shownW_ = w;
  shownH_ = h;
  return pixels;
}

void XlibWindow::put(std::vector<std::uint32_t>& pixels) {
  XImage image{};
  image.width = shownW_;
  image.height = shownH_;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(pixels.data());
  const std::uint32_t one = 1;
  image.byte_order = *reinterpret_cast<const unsigned char*>(&one) ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = shownW_ * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xff0000;
  image.green_mask = 0xff00;
  image.blue_mask = 0xff;
  XInitImage(&image);
  const GC gc = XCreateGC(display_, window_, 0, nullptr);
  XPutImage(display_, window_, gc, &image, 0, 0, 0, 0, unsigned(shownW_), unsigned(shownH_));
  XFreeGC(display_, gc);
}

void XlibWindow::noteInput(const XEvent& event) {
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
      if (event.xbutton.button == Button1) {
        input_.push_back({event.type == ButtonPress ? Input::Kind::Press : Input::Kind::Release,
                          event.xbutton.x, event.xbutton.y, std::nullopt, false});
      }
      break;
    case KeyPress: {
      XKeyEvent key = event.xkey;
      input_.push_back({Input::Kind::Key, 0, 0, navigationKeyOf(XLookupKeysym(&key, 0)),
                        (event.xkey.state & ShiftMask) != 0});
      break;
    }
    default:
      break;
  }
}

std::vector<XlibWindow::Input> XlibWindow::stopInput() {
  XSelectInput(display_, window_, NoEventMask);
  // Whatever came before the server stopped sending it is read now.
  XSync(display_, False);
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.xany.window != window_) continue;
    noteInput(event);
    if (event.type == ConfigureNotify) configured_ = true;
    if (event.type == ClientMessage) {
      // Forwarded from now on: put back for the forwarder.
      XPutBackEvent(display_, &event);
      break;
    }
  }
  return std::move(input_);
}

std::optional<XlibWindow::Pointer> XlibWindow::pointer() const {
  Pointer p;
  Window child = None;
  if (!XQueryPointer(display_, window_, &p.root, &child, &p.rootX, &p.rootY, &p.x, &p.y,
                     &p.buttons)) {
    return std::nullopt;
  }
  return p;
}

bool XlibWindow::over(const Pointer& p) const {
  return p.x >= 0 && p.y >= 0 && p.x < shownW_ && p.y < shownH_;
}

// To the one client that takes the window's pointer events: SDL's connection.
void XlibWindow::sendPointerEvent(int type, const Pointer& p) {
  XEvent event{};
  const auto at = [&](auto& e) {
    e.type = type;
    e.display = display_;
    e.window = window_;
    e.root = p.root;
    e.time = CurrentTime;
    e.x = p.x;
    e.y = p.y;
    e.x_root = p.rootX;
    e.y_root = p.rootY;
    e.same_screen = True;
  };
  long mask = PointerMotionMask;
  if (type == ButtonPress) {
    at(event.xbutton);
    event.xbutton.state = p.buttons & ~Button1Mask;
    event.xbutton.button = Button1;
    mask = ButtonPressMask;
  } else {
    at(event.xmotion);
    event.xmotion.state = p.buttons;
  }
  XSendEvent(display_, window_, False, mask, &event);
  XFlush(display_);
}

void XlibWindow::tellPointer() {
  const std::optional<Pointer> p = pointer();
  if (p && over(*p)) sendPointerEvent(MotionNotify, *p);
}

void XlibWindow::mendButton(std::vector<Input>& input) {
  const std::optional<Pointer> p = pointer();
  if (!p) return;
  const auto last = std::find_if(input.rbegin(), input.rend(),
                                 [](const Input& i) { return i.kind != Input::Kind::Key; });
  const bool pressed = last != input.rend() && last->kind == Input::Kind::Press;
  if ((p->buttons & Button1Mask) == 0) {
    // Released in between, or to SDL, which takes no release of a press it
    // did not see.
    if (pressed) input.push_back({Input::Kind::Release, p->x, p->y, std::nullopt, false});
    return;
  }
  if (!over(*p)) return;
  // Still held: SDL is told of the press, so that it takes the release. A
  // press this connection took grabbed the pointer for it until the release:
  // the grab goes, or the release would come here.
  if (pressed) {
    input.erase(std::next(last).base());
    XUngrabPointer(display_, CurrentTime);
  }
  sendPointerEvent(MotionNotify, *p);
  sendPointerEvent(ButtonPress, *p);
}

void XlibWindow::tellGeometry() {
  if (!configured_) return;
  // Held, so that no other change comes between the reading and the telling.
  XGrabServer(display_);
  Window root = None, child = None;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (XGetGeometry(display_, window_, &root, &x, &y, &w, &h, &border, &depth) &&
      XTranslateCoordinates(display_, window_, root_, 0, 0, &x, &y, &child)) {
    // As a window manager tells a client: on the screen, not in its frame.
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = display_;
    event.xconfigure.event = window_;
    event.xconfigure.window = window_;
    event.xconfigure.x = x;
    event.xconfigure.y = y;
    event.xconfigure.width = int(w);
    event.xconfigure.height = int(h);
    event.xconfigure.border_width = int(border);
    event.xconfigure.above = None;
    // To SDL's connection alone, as the forwarded messages go.
    XSendEvent(display_, window_, False, KeymapStateMask, &event);
  }
  XUngrabServer(display_);
  XFlush(display_);
}

void XlibWindow::forwardClientMessages() {
  if (::pipe(stopPipe_) != 0) return;
  forwarder_ = std::thread([this] { forward(); });
}

void XlibWindow::forward() {
  for (;;) {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != ClientMessage || event.xclient.window != window_) continue;
      // To the clients that take the window's keymap state: SDL's connection
      // alone (window managers take none).
      XSendEvent(display_, window_, False, KeymapStateMask, &event);
      XFlush(display_);
    }
    pollfd watched[] = {{ConnectionNumber(display_), POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) continue;
    if (watched[1].revents) return;
    // A display gone is SDL's to tell: Xlib here would end the process from
    // this thread.
    char byte = 0;
    if (watched[0].revents & (POLLHUP | POLLERR)) return;
    if ((watched[0].revents & POLLIN) &&
        ::recv(ConnectionNumber(display_), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
      return;
    }
  }
}

}  // namespace sdl_backend
