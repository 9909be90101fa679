#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "backends/sdl/raster/pixels.h"
#include "forms/key_input.h"

struct _XDisplay;
union _XEvent;

namespace sdl_backend {

// The launcher's window on X11 from its start until SDL takes it over: made,
// placed and shown with its first frame through plain Xlib, so that the first
// frame waits for neither SDL nor its libraries. SDL is loaded afterwards and
// takes the window over (SDL_CreateWindowFrom) for everything else.
//
// Made as SDL makes its windows: title, class, size hints, no decorations,
// centred on the primary monitor.
//
// Threads: the thread that makes it uses the connection until
// forwardClientMessages(); after that only the forwarder does.
class XlibWindow {
 public:
  // A pointer press or release, or a key, that came before SDL took the window.
  struct Input {
    enum class Kind { Press, Release, Key } kind;
    int x = 0, y = 0;                         // Press, Release: in the window
    std::optional<forms::NavigationKey> key;  // Key: one the form answers
    bool shift = false;                       // Key
  };
  struct Area {
    int x, y, w, h;
  };

  // Null where SDL would not make an X11 window (a Wayland display is named,
  // or another video driver asked for), or where the display cannot be had or
  // shows no 24-bit true colour: SDL then makes the window and says why.
  static std::unique_ptr<XlibWindow> open();
  ~XlibWindow();
  XlibWindow(const XlibWindow&) = delete;
  XlibWindow& operator=(const XlibWindow&) = delete;

  // The desktop's DPI setting (Xft.dpi), if it has one.
  std::optional<double> xftDpi() const;
  // The primary monitor less the desktop's panels (_NET_WORKAREA).
  Area usableArea() const;

  // Makes the window, hidden, w × h, centred on the primary monitor.
  void create(std::string_view title, int w, int h);
  // Draws the first frame with `draw` at the window's size, maps the window
  // and puts the frame when the display first asks for it (or once `wait` has
  // passed), so that the first thing seen of it is complete. A failure to
  // draw leaves the window unmapped.
  void show(const std::function<void(const PixelView&)>& draw, std::chrono::milliseconds wait);
  // The window's size as made, then as its first frame was drawn.
  int shownW() const { return shownW_; }
  int shownH() const { return shownH_; }
  // The X window, for SDL_CreateWindowFrom.
  unsigned long id() const { return window_; }

  // Takes no more input, so that SDL can: the presses, releases and keys that
  // came meanwhile, in order.
  std::vector<Input> stopInput();
  // Tells SDL's connection (the one client that takes the window's pointer
  // motion) where the pointer is, if over the window: SDL 2 knows the pointer
  // only from motion, and would place a click that comes before any where it
  // last saw the pointer. Call once SDL's connection takes the motion, before
  // forwardClientMessages().
  void tellPointer();
  // Mends what the hand-over did to a click of the left button: SDL takes a
  // release only of a press it saw, and a press or release may fall between
  // the Xlib connection giving the buttons up and SDL's taking them. Going by
  // the pointer's state now, a button still held over the window is told to
  // SDL as a press (and taken out of `input`), and a press in `input` that has
  // been let go gets its release. Call once SDL takes the buttons, before
  // forwardClientMessages().
  void mendButton(std::vector<Input>& input);
  // Tells SDL's connection the window's place and size if the window manager
  // changed them as SDL took the window: SDL reads them as it takes the
  // window, takes the window's events only afterwards, and would keep the
  // size it read. Call once SDL takes the window's events, after stopInput()
  // and before forwardClientMessages().
  void tellGeometry();
  // Passes the client messages sent to the window on to SDL's connection,
  // from a thread of its own: sent with no event mask (the window manager's
  // close and pings, SDL's own wake-ups), they come to the window's maker.
  void forwardClientMessages();

 private:
  explicit XlibWindow(_XDisplay* display);
  void setProperties(std::string_view title, int x, int y, int w, int h);
  std::vector<std::uint32_t> drawn(const std::function<void(const PixelView&)>& draw, int w, int h);
  // Xlib copies the pixels into its request before XPutImage returns.
  void put(std::vector<std::uint32_t>& pixels);
  void noteInput(const _XEvent& event);
  struct Pointer {
    unsigned long root = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;  // x, y: in the window
    unsigned int buttons = 0;
  };
  std::optional<Pointer> pointer() const;
  bool over(const Pointer& p) const;
  // A motion or a left-button press where the pointer is.
  void sendPointerEvent(int type, const Pointer& p);
  void forward();

  _XDisplay* display_;
  int screen_;
  unsigned long root_;
  void* visual_ = nullptr;  // Visual*
  unsigned long colormap_ = 0;
  unsigned long window_ = 0;
  Area monitor_{};
  int shownW_ = 0, shownH_ = 0;
  std::vector<Input> input_;
  bool configured_ = false;  // a new place or size came after the first frame
  int stopPipe_[2] = {-1, -1};
  std::thread forwarder_;
};

}  // namespace sdl_backend
