// A window manager for the tests: it takes over the root's substructure and
// meets a new top-level window the way real ones can at their worst: mapped
// late, pinged the moment it shows, given the focus, clicked a set number of
// milliseconds after its map (by XTest, so no shell's latency lies between).
// It honours configure requests as asked and never reparents.
// Usage: test_wm [--map-delay MS] [--ping] [--focus] [--click-after-map MS X Y] [--title T]
// Prints "mapped 0xID" as it maps a window, "pong MS" as a ping comes back
// (MS after it went) and "clicked 0xID X Y" as it clicks.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int mapDelayMs = 0;
  bool ping = false;
  bool focus = false;
  int clickAfterMs = -1;  // no click
  int clickX = 0, clickY = 0;
  std::string title = "z";
};

// A map or a click to make at a given time.
struct Due {
  enum { kMap, kClick } what;
  Window window;
  Clock::time_point at;
};

bool refused = false;

// A window may be gone before its late map or its click: only a refused
// redirect (another window manager) matters.
int onError(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) refused = true;
  return 0;
}

std::chrono::milliseconds ms(int count) {
  return std::chrono::milliseconds(count);
}

long msSince(Clock::time_point then) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - then).count());
}

class TestWm {
 public:
  TestWm(Display* display, Options options)
      : display_(display), root_(DefaultRootWindow(display)), options_(std::move(options)) {
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(display_, "_NET_WM_PING", False);
    netName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    // An unmapped window of ours whose property changes tell the server's time.
    check_ = XCreateSimpleWindow(display_, root_, -1, -1, 1, 1, 0, 0, 0);
    XSelectInput(display_, check_, PropertyChangeMask);
  }

  // Takes the root's requests; false where another window manager has them.
  bool manage() {
    XSelectInput(display_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display_, False);
    if (refused) return false;
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported[] = {check, ping_, netName_};
    XChangeProperty(display_, root_, XInternAtom(display_, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 3);
    XChangeProperty(display_, check_, netName_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("test_wm"), 7);
    XChangeProperty(display_, check_, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check_), 1);
    // Last: the tests take it as the sign that requests are served.
    XChangeProperty(display_, root_, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check_), 1);
    XSync(display_, False);
    return true;
  }

  void run() {
    for (;;) {
      for (const Due& due : takeDue()) due.what == Due::kMap ? map(due.window) : click(due.window);
      XFlush(display_);
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
      }
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      ::poll(&connection, 1, timeoutMs());
    }
  }

 private:
  std::vector<Due> takeDue() {
    const auto now = Clock::now();
    const auto waiting =
        std::stable_partition(due_.begin(), due_.end(), [&](const Due& d) { return d.at > now; });
    std::vector<Due> due(waiting, due_.end());
    due_.erase(waiting, due_.end());
    return due;
  }

  int timeoutMs() const {
    if (due_.empty()) return -1;
    const auto next = std::min_element(due_.begin(), due_.end(),
                                       [](const Due& a, const Due& b) { return a.at < b.at; });
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next->at - Clock::now());
    return int(std::max<long>(0, long(left.count())));
  }

  void handle(const XEvent& event) {
    switch (event.type) {
      case MapRequest: {
        const Window window = event.xmaprequest.window;
        const auto asked = [&](const Due& d) { return d.what == Due::kMap && d.window == window; };
        if (std::none_of(due_.begin(), due_.end(), asked))
          due_.push_back({Due::kMap, window, Clock::now() + ms(options_.mapDelayMs)});
        break;
      }
      case ConfigureRequest: {
        const XConfigureRequestEvent& request = event.xconfigurerequest;
        XWindowChanges changes{
            request.x,     request.y,     request.width, request.height, request.border_width,
            request.above, request.detail};
        XConfigureWindow(display_, request.window, unsigned(request.value_mask), &changes);
        break;
      }
      case DestroyNotify:
        std::erase_if(due_, [&](const Due& d) { return d.window == event.xdestroywindow.window; });
        break;
      case ClientMessage:
        if (event.xclient.message_type == protocols_ && Atom(event.xclient.data.l[0]) == ping_) {
          const auto sent = pinged_.find(Window(event.xclient.data.l[2]));
          if (sent != pinged_.end()) say("pong %ld", msSince(sent->second));
        }
        break;
    }
  }

  void map(Window window) {
    XMapWindow(display_, window);
    const auto mapped = Clock::now();
    say("mapped 0x%lx", window);
    if (options_.ping) sendPing(window);
    if (options_.focus) XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    if (options_.clickAfterMs >= 0 && !clickMade_ && title(window) == options_.title) {
      clickMade_ = true;
      due_.push_back({Due::kClick, window, mapped + ms(options_.clickAfterMs)});
    }
  }

  // As EWMH has it: to the client window, with no event mask, so that it
  // reaches the window's maker.
  void sendPing(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(ping_);
    event.xclient.data.l[1] = long(serverTime());
    event.xclient.data.l[2] = long(window);
    XSendEvent(display_, window, False, NoEventMask, &event);
    pinged_[window] = Clock::now();
  }

  void click(Window window) {
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display_, window, root_, options_.clickX, options_.clickY, &x, &y,
                               &child))
      return;
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    say("clicked 0x%lx %d %d", window, x, y);
  }

  // A timestamp for the ping, as the server tells it in a property's change.
  Time serverTime() {
    const unsigned char nothing = 0;
    XChangeProperty(display_, check_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    XWindowEvent(display_, check_, PropertyChangeMask, &event);
    return event.xproperty.time;
  }

  std::string title(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display_, window, netName_, 0, 256, False, utf8_, &type, &format, &items,
                           &left, &data) == Success &&
        data && type == utf8_) {
      name.assign(reinterpret_cast<const char*>(data), items);
    } else if (char* plain = nullptr; XFetchName(display_, window, &plain) && plain) {
      name = plain;
      XFree(plain);
    }
    if (data) XFree(data);
    return name;
  }

  [[gnu::format(printf, 1, 2)]] static void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
  }

  Display* display_;
  Window root_;
  Options options_;
  Window check_ = None;
  Atom protocols_, ping_, netName_, utf8_;
  std::vector<Due> due_;
  std::map<Window, Clock::time_point> pinged_;
  bool clickMade_ = false;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const int left = argc - i - 1;
    if (arg == "--map-delay" && left >= 1) {
      options.mapDelayMs = std::atoi(argv[++i]);
    } else if (arg == "--click-after-map" && left >= 3) {
      options.clickAfterMs = std::atoi(argv[++i]);
      options.clickX = std::atoi(argv[++i]);
      options.clickY = std::atoi(argv[++i]);
    } else if (arg == "--title" && left >= 1) {
      options.title = argv[++i];
    } else if (arg == "--ping" || arg == "--focus") {
      (arg == "--ping" ? options.ping : options.focus) = true;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: test_wm [--map-delay MS] [--ping] [--focus] "
                 "[--click-after-map MS X Y] [--title T]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "test_wm: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(onError);
  TestWm wm(display, options);
  if (!wm.manage()) {
    std::fprintf(stderr, "test_wm: another window manager runs\n");
    return 1;
  }
  wm.run();
}
