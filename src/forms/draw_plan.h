#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "forms/form_design.h"
#include "forms/form_state.h"
#include "forms/geometry.h"

namespace forms {

// A picture control, its picture stretched to fill `rect`.
struct PlannedPicture {
  ControlId id;
  PixelRect rect;
};

// A label's text in its font and colour, centred across `rect` and aligned
// to its top. The background is transparent and the text is clipped by the
// window alone, so that a stand-in face a little wider than the designed one
// keeps the edges of its letters.
struct PlannedLabel {
  ControlId id;
  PixelRect rect;
  std::string_view text;
  FontDesign font;
  ColourValue colour;
  // Holds the keyboard's focus: its text is underlined in its own colour.
  bool focused = false;
};

// What one frame of a form shows, in the order it is drawn: the window
// black (when `clear`), the form's background picture (when `background`)
// at `form`'s top-left at its own size times `scale`, then `steps` back to
// front. Everything is drawn clipped to `form`, the form's client area in a
// window of width × height pixels; rectangles are the window's. Views into
// the design and the state it was planned from.
struct DrawPlan {
  int width, height;  // the window in pixels
  PixelRect form;
  double scale;
  bool clear;
  bool background;
  std::vector<std::variant<PlannedPicture, PlannedLabel>> steps;
};

// A form's frame drawn `scale` times its design size in a window of just
// that size. What a visible picture covering the whole client area hides is
// left out, the background picture among it: it could not show, so it need
// not be decoded.
DrawPlan planDrawing(const FormDesign& design, const FormState& state, double scale);

// The same frame placed in a window of width × height pixels: black around it.
DrawPlan planDrawing(const FormDesign& design, const FormState& state, const Placement& placement,
                     int width, int height);

}  // namespace forms
