#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "backends/x11/core_text_face.h"
#include "backends/x11/frame_put.h"
#include "backends/x11/x11_display.h"
#include "boxes/message_panel.h"

namespace x11_shell {

// A message box as a window of its own on the launcher's connection: a
// dialog, modal and transient for the launcher's window (where there is one),
// titled by the window manager's frame, placed over the launcher's window as
// desktops place a program's boxes (centred across, a third of the way down),
// its message and OK drawn by the launcher itself (with the server's core
// font where FreeType cannot be had). What answers it is the form host's:
// the box is only drawn, OK held in or not, and says where OK is.
//
// Threads: the user-interface thread, which runs the connection's events.
class X11Box {
 public:
  // Over `owner` (None: over the monitor), `scale` pixels to each of the
  // design's. Throws Failure where no font at all can be had for the text.
  X11Box(X11Display& display, Window owner, const std::string& title, const std::string& message,
         double scale);
  ~X11Box();
  X11Box(const X11Box&) = delete;
  X11Box& operator=(const X11Box&) = delete;

  Window window() const { return window_; }
  // Whether a point of the box's window is on OK.
  bool okAt(int x, int y) const;
  // Puts the box on the screen with OK held in or let out: all of it where
  // `exposed`, else only where OK's look changed.
  void present(bool pressed, bool exposed);

 private:
  X11Display& display_;
  // The face drawn with FreeType, or else with the core font.
  std::optional<boxes::MessagePanel> panel_;
  std::optional<CoreTextFace> core_;
  double scale_;
  Window window_ = None;
  std::optional<FramePut> put_;
  int w_ = 0, h_ = 0;
  bool pressed_ = false;  // as last drawn
};

}  // namespace x11_shell
