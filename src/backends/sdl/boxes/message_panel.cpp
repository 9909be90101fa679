#include "backends/sdl/boxes/message_panel.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "backends/sdl/text/ttf_library.h"
#include "forms/failure.h"
#include "os/posix/font_lookup.h"

namespace sdl_backend {

using forms::Failure;
namespace {

// The classic desktop scheme, as the form's own colours are.
constexpr SDL_Color kCaption{0, 0, 128, 255};
constexpr SDL_Color kCaptionText{255, 255, 255, 255};
constexpr SDL_Color kFace{212, 208, 200, 255};
constexpr SDL_Color kText{0, 0, 0, 255};
constexpr SDL_Color kHighlight{255, 255, 255, 255};
constexpr SDL_Color kShadow{128, 128, 128, 255};
constexpr SDL_Color kDarkShadow{64, 64, 64, 255};

// In design pixels.
constexpr int kFontPoints = 9;
constexpr int kTitleHeight = 22;
constexpr int kTitleInset = 6;
constexpr int kMargin = 16;
constexpr int kMinWidth = 240;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kBelowButton = 12;
constexpr int kFromWindowEdge = 8;

void fill(SDL_Surface* target, const forms::PixelRect& r, SDL_Color c) {
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  SDL_FillRect(target, &rect, SDL_MapRGB(target->format, c.r, c.g, c.b));
}

forms::PixelRect inset(const forms::PixelRect& r, int by) {
  return {r.x + by, r.y + by, std::max(0, r.w - 2 * by), std::max(0, r.h - 2 * by)};
}

// A frame `line` pixels wide: `topLeft` along the top and left edges,
// `bottomRight` along the others.
void frame(SDL_Surface* target, const forms::PixelRect& r, int line, SDL_Color topLeft,
           SDL_Color bottomRight) {
  fill(target, {r.x, r.y + r.h - line, r.w, line}, bottomRight);
  fill(target, {r.x + r.w - line, r.y, line, r.h}, bottomRight);
  fill(target, {r.x, r.y, r.w - line, line}, topLeft);
  fill(target, {r.x, r.y, line, r.h - line}, topLeft);
}

void blit(SDL_Surface* image, SDL_Surface* target, int x, int y) {
  if (!image) return;
  SDL_Rect at{x, y, 0, 0};
  SDL_BlitSurface(image, nullptr, target, &at);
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

MessagePanel::MessagePanel(std::string title, std::string message, double scale)
    : title_(std::move(title)), message_(std::move(message)) {
  letter(scale);
}

// Fonts and text at the window's scale, again only when it changes.
void MessagePanel::letter(double scale) {
  if (lettering_.scale == scale) return;
  const auto dpi = static_cast<unsigned>(std::lround(forms::kDesignDpi * scale));
  const TtfLibrary& ttf = ttfLibrary();
  auto open = [&](int weight) {
    const os::FontMatch match = os::findFont("Liberation Sans", os::kSansSerifFallbacks, weight);
    FontPtr font(ttf.openFontDpi(match.file.c_str(), kFontPoints, dpi, dpi));
    if (!font) throw forms::Failure("cannot open font " + match.file + ": " + TTF_GetError());
    return font;
  };
  const FontPtr regular = open(400), bold = open(700);
  auto text = [&](TTF_Font* font, std::string_view line, SDL_Color colour) {
    // SDL_ttf draws no empty text: an empty line keeps its height.
    const std::string nulTerminated = line.empty() ? std::string(" ") : std::string(line);
    SurfacePtr image(ttf.renderUtf8Blended(font, nulTerminated.c_str(), colour));
    if (!image) throw forms::Failure(std::string("cannot draw text: ") + TTF_GetError());
    return image;
  };
  Lettering lettering;
  lettering.scale = scale;
  lettering.title = text(bold.get(), title_, kCaptionText);
  for (std::string_view line : linesOf(message_)) {
    lettering.lines.push_back(text(regular.get(), line, kText));
  }
  lettering.ok = text(regular.get(), "OK", kText);
  lettering_ = std::move(lettering);
}

void MessagePanel::draw(SDL_Surface* target, double scale) {
  letter(scale);
  changed_ = false;
  auto px = [scale](int designPixels) { return int(std::lround(designPixels * scale)); };
  const int line = std::max(1, px(1));

  int textW = 0, textH = 0;
  for (const auto& l : lettering_.lines) {
    textW = std::max(textW, l->w);
    textH += l->h;
  }
  const int titleBar = std::max(px(kTitleHeight), lettering_.title->h + 2 * line);
  int w = std::max({px(kMinWidth), textW + 2 * px(kMargin),
                    lettering_.title->w + 2 * px(kTitleInset) + 2 * line});
  w = std::max(std::min(w, target->w - 2 * px(kFromWindowEdge)), px(kButtonWidth) + 4 * line);
  const int h = 2 * line + titleBar + px(kMargin) + textH + px(kMargin) + px(kButtonHeight) +
                px(kBelowButton);
  box_ = {(target->w - w) / 2, (target->h - h) / 2, w, h};

  fill(target, box_, kDarkShadow);
  const forms::PixelRect inner = inset(box_, line);
  fill(target, inner, kFace);
  const SDL_Rect clip{inner.x, inner.y, inner.w, inner.h};
  SDL_SetClipRect(target, &clip);

  fill(target, {inner.x, inner.y, inner.w, titleBar}, kCaption);
  blit(lettering_.title.get(), target, inner.x + px(kTitleInset),
       inner.y + (titleBar - lettering_.title->h) / 2);

  int y = inner.y + titleBar + px(kMargin);
  for (const auto& l : lettering_.lines) {
    blit(l.get(), target, inner.x + px(kMargin), y);
    y += l->h;
  }

  ok_ = {box_.x + (box_.w - px(kButtonWidth)) / 2,
         box_.y + box_.h - px(kBelowButton) - px(kButtonHeight), px(kButtonWidth),
         px(kButtonHeight)};
  // The default button: a black frame around a raised face, sunk while pressed.
  fill(target, ok_, kText);
  const forms::PixelRect face = inset(ok_, line);
  if (pressed_) {
    fill(target, face, kShadow);
    fill(target, inset(face, line), kFace);
  } else {
    frame(target, face, line, kHighlight, kShadow);
    fill(target, inset(face, line), kFace);
  }
  const int sunk = pressed_ ? line : 0;
  blit(lettering_.ok.get(), target, ok_.x + (ok_.w - lettering_.ok->w) / 2 + sunk,
       ok_.y + (ok_.h - lettering_.ok->h) / 2 + sunk);
  SDL_SetClipRect(target, nullptr);
}

void MessagePanel::press(int x, int y) {
  if (!ok_.contains(x, y)) return;
  pressed_ = true;
  changed_ = true;
}

void MessagePanel::release(int x, int y) {
  if (!std::exchange(pressed_, false)) return;
  changed_ = true;
  if (ok_.contains(x, y)) closed_ = true;
}

void MessagePanel::key(SDL_Keycode key) {
  if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE) {
    closed_ = true;
  }
}

}  // namespace sdl_backend
