#include "boxes/message_panel.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "boxes/box_look.h"
#include "os/posix/font_lookup.h"
#include "text/font_choice.h"
#include "text/fonts.h"

namespace boxes {

namespace {

using namespace look;

// The box's pixels, each drawing cut to the part it is allowed.
struct Painter {
  const raster::PixelView& target;
  forms::PixelRect clip;

  void fill(const forms::PixelRect& r, forms::Rgb c) const { raster::fill(target, r, clip, c); }
  void text(const raster::PixelBuffer& image, int x, int y) const {
    raster::blend(target, image, x, y, clip);
  }
};

forms::PixelRect inset(const forms::PixelRect& r, int by) {
  return {r.x + by, r.y + by, std::max(0, r.w - 2 * by), std::max(0, r.h - 2 * by)};
}

// A frame `line` pixels wide: `topLeft` along the top and left edges,
// `bottomRight` along the others.
void frame(const Painter& paint, const forms::PixelRect& r, int line, forms::Rgb topLeft,
           forms::Rgb bottomRight) {
  paint.fill({r.x, r.y + r.h - line, r.w, line}, bottomRight);
  paint.fill({r.x + r.w - line, r.y, line, r.h}, bottomRight);
  paint.fill({r.x, r.y, r.w - line, line}, topLeft);
  paint.fill({r.x, r.y, line, r.h - line}, topLeft);
}

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

MessagePanel::MessagePanel(std::string title, std::string message, double scale, Frame frame)
    : title_(std::move(title)), message_(std::move(message)), frame_(frame) {
  letter(scale);
}

// text::Fonts and text at the window's scale, again only when it changes.
void MessagePanel::letter(double scale) {
  if (lettering_.scale == scale) return;
  const auto dpi = static_cast<unsigned>(std::lround(forms::kDesignDpi * scale));
  // The fonts are needed only to draw these few captions.
  text::Fonts fonts;
  auto open = [&](int weight) {
    return text::openFace(fonts, "Liberation Sans", os::kSansSerifFallbacks, weight, kFontPoints,
                          dpi);
  };
  const text::Font regular = open(400), bold = open(700);
  Lettering lettering;
  lettering.scale = scale;
  lettering.title = bold.draw(title_, kCaptionText);
  for (std::string_view line : linesOf(message_)) {
    // An empty line keeps its height.
    lettering.lines.push_back(regular.draw(line, kText));
  }
  lettering.ok = regular.draw("OK", kText);
  lettering_ = std::move(lettering);
}

MessagePanel::Layout MessagePanel::layout(double scale) const {
  auto px = [scale](int designPixels) { return int(std::lround(designPixels * scale)); };
  const int line = std::max(1, px(1));
  int textW = 0, textH = 0;
  for (const auto& l : lettering_.lines) {
    textW = std::max(textW, l.w());
    textH += l.h();
  }
  const int titleBar =
      frame_ == Frame::OwnWindow ? 0 : std::max(px(kTitleHeight), lettering_.title.h() + 2 * line);
  const int titleW = frame_ == Frame::OwnWindow
                         ? lettering_.title.w() + px(kTitleBarButtons)
                         : lettering_.title.w() + 2 * px(kTitleInset) + 2 * line;
  const int w = std::max({px(kMinWidth), textW + 2 * px(kMargin), titleW});
  const int h = 2 * line + titleBar + px(kMargin) + textH + px(kMargin) + px(kButtonHeight) +
                px(kBelowButton);
  return {w, h, titleBar, line};
}

forms::PixelRect MessagePanel::ownWindowSize(double scale) {
  letter(scale);
  const Layout l = layout(scale);
  return {0, 0, l.w, l.h};
}

void MessagePanel::draw(const raster::PixelView& target, double scale) {
  letter(scale);
  changed_ = false;
  auto px = [scale](int designPixels) { return int(std::lround(designPixels * scale)); };
  const Layout l = layout(scale);
  const int line = l.line, titleBar = l.titleBar;
  if (frame_ == Frame::OwnWindow) {
    box_ = target.whole();
  } else {
    const int w =
        std::max(std::min(l.w, target.w - 2 * px(kFromWindowEdge)), px(kButtonWidth) + 4 * line);
    box_ = {(target.w - w) / 2, (target.h - l.h) / 2, w, l.h};
  }

  const forms::PixelRect inner = inset(box_, line);
  Painter paint{target, target.whole()};
  paint.fill(box_, kDarkShadow);
  paint.fill(inner, kFace);
  paint.clip = inner;

  if (titleBar > 0) {
    paint.fill({inner.x, inner.y, inner.w, titleBar}, kCaption);
    paint.text(lettering_.title, inner.x + px(kTitleInset),
               inner.y + (titleBar - lettering_.title.h()) / 2);
  }

  int y = inner.y + titleBar + px(kMargin);
  for (const auto& l : lettering_.lines) {
    paint.text(l, inner.x + px(kMargin), y);
    y += l.h();
  }

  ok_ = {box_.x + (box_.w - px(kButtonWidth)) / 2,
         box_.y + box_.h - px(kBelowButton) - px(kButtonHeight), px(kButtonWidth),
         px(kButtonHeight)};
  // The default button: a black frame around a raised face, sunk while pressed.
  paint.fill(ok_, kText);
  const forms::PixelRect face = inset(ok_, line);
  if (pressed_) {
    paint.fill(face, kShadow);
    paint.fill(inset(face, line), kFace);
  } else {
    frame(paint, face, line, kHighlight, kShadow);
    paint.fill(inset(face, line), kFace);
  }
  const int sunk = pressed_ ? line : 0;
  paint.text(lettering_.ok, ok_.x + (ok_.w - lettering_.ok.w()) / 2 + sunk,
             ok_.y + (ok_.h - lettering_.ok.h()) / 2 + sunk);
}

}  // namespace boxes
