#pragma once

#include <algorithm>
#include <cmath>

#include "forms/form_design.h"

namespace forms {

inline constexpr int kTwipsPerPixelAt96Dpi = 15;
inline constexpr double kDesignDpi = 96.0;

// How much the whole window grows on a display of `dpi` dots per inch: only
// on clearly high-DPI displays, in quarter steps, so that ordinary ones
// (whose reported DPI is often a little off 96) keep the exact design pixels.
inline double scaleForDpi(double dpi) {
  if (!(dpi >= 1.25 * kDesignDpi)) return 1.0;
  return std::round(dpi / kDesignDpi * 4.0) / 4.0;
}

struct PixelRect {
  int x, y, w, h;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool operator==(const PixelRect&) const = default;
};

// Twips to pixels at 96 DPI times `scale` (1 on an ordinary display).
inline int toPixels(int twips, double scale) {
  return static_cast<int>(std::lround(twips * scale / kTwipsPerPixelAt96Dpi));
}

// The scale at which the whole window fits an area of areaW × areaH pixels
// (a screen's, less its panels): a display's scale grows the window in
// quarter steps only as far as the screen holds it, and a screen smaller
// than the design (640 × 480, a netbook's panel-less height) shrinks it to
// just fit, so that every command stays on it and can be clicked; the
// window, which has no frame to move it by, needs no moving. An area of no
// size is not known: the window keeps its design pixels there. Never below
// kLeastScale, where no caption could be read any more.
inline constexpr double kLeastScale = 0.25;
inline double scaleToFit(double scale, const FormDesign& design, int areaW, int areaH) {
  const auto fits = [&](double s) {
    return toPixels(design.clientWidth, s) <= areaW && toPixels(design.clientHeight, s) <= areaH;
  };
  while (scale > 1.0 && !fits(scale)) scale = scale - 0.25 < 1.0 ? 1.0 : scale - 0.25;
  if (areaW <= 0 || areaH <= 0 || fits(scale)) return scale;
  const double fit = std::min(double(areaW) * kTwipsPerPixelAt96Dpi / design.clientWidth,
                              double(areaH) * kTwipsPerPixelAt96Dpi / design.clientHeight);
  return std::max(std::min(fit, scale), kLeastScale);
}

// The window's scale on a display of `dpi` dots per inch whose usable area
// (less its panels) is areaW × areaH pixels; an area of no size is not known.
inline double scaleForDisplay(const FormDesign& design, double dpi, int areaW, int areaH) {
  const double scale = scaleForDpi(dpi);
  if (areaW <= 0 || areaH <= 0) return scale;
  return scaleToFit(scale, design, areaW, areaH);
}

// Where a form's client area shows in its window: `scale` times its design
// size, its top-left at x, y of the window.
struct Placement {
  double scale;
  int x, y;
  bool operator==(const Placement&) const = default;
};

// A window of the form's own size at `scale` shows the form as designed. A
// size the form did not ask for (a window manager's fullscreen, a kiosk
// compositor's output) shows it as large as fits, in its proportions,
// centred. A window of no size yet is taken for one of the form's size.
inline Placement placeForm(const FormDesign& design, double scale, int windowW, int windowH) {
  if (windowW <= 0 || windowH <= 0 ||
      (windowW == toPixels(design.clientWidth, scale) &&
       windowH == toPixels(design.clientHeight, scale))) {
    return {scale, 0, 0};
  }
  const double fit = std::min(double(windowW) * kTwipsPerPixelAt96Dpi / design.clientWidth,
                              double(windowH) * kTwipsPerPixelAt96Dpi / design.clientHeight);
  return {fit, (windowW - toPixels(design.clientWidth, fit)) / 2,
          (windowH - toPixels(design.clientHeight, fit)) / 2};
}

inline PixelRect pixelRect(const ControlDesign& c, double scale) {
  return {toPixels(c.left, scale), toPixels(c.top, scale), toPixels(c.width, scale),
          toPixels(c.height, scale)};
}

}  // namespace forms
