#pragma once

#include <X11/Xlib.h>

#include <string>

namespace x11_shell {

// The errors of the requests made while it lives, noted for one display
// instead of ending the process as Xlib's own handler would: around requests
// whose failure is harmless (the focus of a window unmapped meanwhile), or is
// told otherwise (a window that cannot be made). The server is synced with
// as it starts where earlier requests are not known done, so that their
// errors are not its own, and as it ends, unless failed() was asked last.
//
// Threads: the one that owns the display; one trap at a time.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Whether a request made since the trap was set failed (a round trip).
  bool failed();
  // The first error's name, as the server's database has it.
  std::string error() const;

 private:
  Display* display_;
  XErrorHandler outer_;
  bool synced_ = false;
};

}  // namespace x11_shell
