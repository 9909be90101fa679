#include "backends/x11/core_text_face.h"

#include <algorithm>
#include <bit>

#include "boxes/box_look.h"
#include "forms/colours.h"
#include "forms/failure.h"

namespace x11_shell {
namespace {

using namespace boxes::look;

// A colour as a pixel of a true-colour visual.
unsigned long pixelOf(const Visual* visual, forms::Rgb c) {
  const auto channel = [](unsigned long mask, unsigned value) {
    if (mask == 0) return 0UL;
    const int shift = std::countr_zero(mask), bits = std::popcount(mask);
    return ((static_cast<unsigned long>(value) >> (8 - std::min(bits, 8))) << shift) & mask;
  };
  return channel(visual->red_mask, c.r) | channel(visual->green_mask, c.g) |
         channel(visual->blue_mask, c.b);
}

}  // namespace

CoreTextFace::CoreTextFace(Display* display, Visual* visual, const std::string& message)
    : display_(display), visual_(visual), font_(XLoadQueryFont(display, "fixed")) {
  if (!font_) throw forms::Failure("the X server has no core font");
  std::size_t start = 0;
  int textW = 0;
  for (;;) {
    const std::size_t end = message.find('\n', start);
    lines_.push_back(message.substr(start, end - start));
    textW = std::max(textW, XTextWidth(font_, lines_.back().data(), int(lines_.back().size())));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const int lineH = font_->ascent + font_->descent;
  w_ = std::max(kMinWidth, textW + 2 * kMargin);
  h_ = kMargin + lineH * int(lines_.size()) + kMargin + kButtonHeight + kBelowButton;
  ok_ = {(w_ - kButtonWidth) / 2, h_ - kBelowButton - kButtonHeight, kButtonWidth, kButtonHeight};
}

CoreTextFace::~CoreTextFace() {
  if (gc_) XFreeGC(display_, gc_);
  XFreeFont(display_, font_);
}

void CoreTextFace::draw(Window window, bool pressed) {
  if (!gc_) {
    gc_ = XCreateGC(display_, window, 0, nullptr);
    XSetFont(display_, gc_, font_->fid);
  }
  XSetForeground(display_, gc_, pixelOf(visual_, kFace));
  XFillRectangle(display_, window, gc_, 0, 0, unsigned(w_), unsigned(h_));
  XSetForeground(display_, gc_, pixelOf(visual_, kText));
  int y = kMargin + font_->ascent;
  for (const std::string& line : lines_) {
    XDrawString(display_, window, gc_, kMargin, y, line.data(), int(line.size()));
    y += font_->ascent + font_->descent;
  }
  XDrawRectangle(display_, window, gc_, ok_.x, ok_.y, unsigned(ok_.w - 1), unsigned(ok_.h - 1));
  if (pressed) {
    XDrawRectangle(display_, window, gc_, ok_.x + 1, ok_.y + 1, unsigned(ok_.w - 3),
                   unsigned(ok_.h - 3));
  }
  const int okW = XTextWidth(font_, "OK", 2);
  XDrawString(display_, window, gc_, ok_.x + (ok_.w - okW) / 2,
              ok_.y + (ok_.h + font_->ascent - font_->descent) / 2, "OK", 2);
  XFlush(display_);
}

}  // namespace x11_shell
