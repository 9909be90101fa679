#pragma once

#include <string>
#include <vector>

#include "forms/geometry.h"
#include "raster/pixels.h"

namespace boxes {

// A message box drawn inside the window, over the form: a title bar, the
// message and an OK button, centred on the window. Where the window system
// has no box that stays with its window (Wayland: a box of another program
// can end up behind the window, and nothing ties the two), this one cannot be
// lost: it is part of the window's own pixels.
//
// Where the box is a window of its own (X11: transient for the launcher's),
// the window manager's frame carries the title and the box fills the window.
//
// OK is a button, drawn held in while the form host says it is pressed;
// what answers the box is the host's to decide. Used on the user-interface
// thread, which alone uses its fonts.
class MessagePanel {
 public:
  enum class Frame { InWindow, OwnWindow };
  // In a window of its own, the room a window manager's title bar takes
  // beside the title (its icon and buttons, at 96 DPI), so that the whole
  // title shows there, as a desktop's own message box is sized.
  static constexpr int kTitleBarButtons = 120;
  // Letters the box for `scale` (see draw()). Throws Failure where no font
  // can be had for it.
  MessagePanel(std::string title, std::string message, double scale, Frame frame = Frame::InWindow);

  // The size of a box in a window of its own at `scale`: wide enough for
  // its title in a title bar.
  forms::PixelRect ownWindowSize(double scale);
  // Draws the box over a window of `target`'s size (in a window of its own:
  // filling it), `scale` pixels to each of the design's (the window's own
  // scale, whatever size it has been given).
  void draw(const raster::PixelView& target, double scale);
  // Where the box and its OK button are, in the pixels last drawn.
  const forms::PixelRect& box() const { return box_; }
  const forms::PixelRect& okButton() const { return ok_; }

  // OK drawn held in, or let out, as the form host says it is.
  void setPressed(bool pressed) {
    changed_ = changed_ || pressed != pressed_;
    pressed_ = pressed;
  }
  // Whether the look changed since last drawn (OK pressed in or let out).
  bool changed() const { return changed_; }

 private:
  struct Lettering {
    double scale = 0;
    raster::PixelBuffer title;
    std::vector<raster::PixelBuffer> lines;
    raster::PixelBuffer ok;
  };
  void letter(double scale);
  struct Layout {
    int w, h, titleBar, line;
  };
  Layout layout(double scale) const;

  std::string title_;
  std::string message_;
  Frame frame_;
  Lettering lettering_;
  forms::PixelRect box_{}, ok_{};
  bool pressed_ = false;
  bool changed_ = false;
};

}  // namespace boxes
