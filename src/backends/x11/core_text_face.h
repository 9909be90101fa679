#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "forms/geometry.h"

namespace x11_shell {

// A box's face drawn with the X server's own core font, for the one box that
// must show where FreeType or fontconfig cannot be had: the one that says
// to install them. The message and an OK button, as the drawn box has them.
//
// Threads: the user-interface thread.
class CoreTextFace {
 public:
  // Throws Failure where the server has no core font either.
  CoreTextFace(Display* display, Visual* visual, const std::string& message);
  ~CoreTextFace();
  CoreTextFace(const CoreTextFace&) = delete;
  CoreTextFace& operator=(const CoreTextFace&) = delete;

  int w() const { return w_; }
  int h() const { return h_; }
  const forms::PixelRect& okButton() const { return ok_; }
  void draw(Window window, bool pressed);

 private:
  Display* display_;
  Visual* visual_;
  XFontStruct* font_;
  GC gc_ = nullptr;
  std::vector<std::string> lines_;
  int w_ = 0, h_ = 0;
  forms::PixelRect ok_{};
};

}  // namespace x11_shell
