#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace x11_shell {

// The atoms the shell speaks, interned in one round trip.
struct Atoms {
  Atom wmProtocols, wmDeleteWindow, netWmPing, netWmName, utf8String, netWmPid, netWmIcon,
      netWmWindowType, netWmWindowTypeNormal, netWmWindowTypeDialog, netWmState, netWmStateModal,
      netWorkArea, netSupported, netSupportingWmCheck, netActiveWindow, motifWmHints;
};

struct Area {
  int x, y, w, h;
};

struct Point {
  int x, y;
};

// The launcher's connection to the X server, for its whole life, and the
// top-level windows made on it (the launcher's own and its boxes'): one
// connection, so that the server keeps all their events in one order.
//
// Threads: the user-interface thread alone uses it.
class X11Display {
 public:
  // Null where the display cannot be had; a display without any TrueColor
  // visual is a failure.
  static std::optional<X11Display> open();
  X11Display(X11Display&& other) noexcept;
  ~X11Display();
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;
  X11Display& operator=(X11Display&&) = delete;

  Display* get() const { return display_; }
  int descriptor() const { return ConnectionNumber(display_); }
  const Atoms& atoms() const { return atoms_; }
  Visual* visual() const { return visual_; }
  int depth() const { return depth_; }

  // The desktop's DPI setting (Xft.dpi), if it has one.
  std::optional<double> xftDpi() const;
  // The primary monitor (RandR), or the whole screen.
  const Area& monitor() const { return monitor_; }
  // The primary monitor less the desktop's panels (_NET_WORKAREA).
  Area usableArea() const;

  // A top-level window of w × h at (x, y), unmapped and without a
  // background (nothing is drawn before the first frame), taking `events`.
  // Throws Failure where the server cannot make it.
  Window makeWindow(int x, int y, int w, int h, long events);
  // Title, class, pid, type, fixed size and the close and ping protocols:
  // what a window manager reads before it maps the window. A window given
  // `at` asks to stand there (a box over its owner); any other is placed by
  // the window manager, or with none at the server's default.
  void name(Window window, std::string_view title, Atom type, int w, int h,
            std::optional<Point> at = std::nullopt);
  // The window's icon, from 32-bit ARGB pixels.
  void setIcon(Window window, int w, int h, std::span<const std::uint32_t> argb);
  // No decorations: Motif's hints, which window managers read, whether
  // one runs yet or is started later.
  void undecorate(Window window);
  // Gives `window` the keyboard's focus; false where it cannot have it (it
  // is not viewable).
  bool focus(Window window);
  // Raises `window` and gives it the focus: through the window manager where
  // one that does so runs (`time`: of the input that asks for it; `active`:
  // the window that has the focus), else by itself.
  void activate(Window window, Window active, Time time);
  // Answers a window manager's ping or takes its close: true for a close of
  // `window` (WM_DELETE_WINDOW).
  bool protocolMessage(const XClientMessageEvent& message);

 private:
  X11Display(Display* display, Visual* visual, int depth);
  // The 32-bit items (at most `most`) of `window`'s property of `type`.
  std::vector<unsigned long> longs(Window window, Atom property, Atom type, long most) const;
  bool windowManagerActivates() const;

  Display* display_;
  int screen_;
  Window root_;
  Visual* visual_;
  int depth_;
  Colormap colormap_ = None;
  Atoms atoms_{};
  Area monitor_{};
};

}  // namespace x11_shell
