#pragma once

#include "forms/colours.h"
#include "forms/draw_plan.h"
#include "forms/form_design.h"
#include "forms/geometry.h"

namespace forms {

// The size of a label's text as a back end's font draws it, in pixels.
struct TextExtent {
  int w, h;
};

// What a back end draws a frame with: the few primitives the painting recipe
// (paintPlan) needs. Rectangles and points are the window's pixels.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void fill(const PixelRect& area, Rgb colour) = 0;
  // Limits everything drawn to `area`, until unclip().
  virtual void clip(const PixelRect& area) = 0;
  virtual void unclip() = 0;
  // The form's background picture at its own size times the plan's scale,
  // its top-left at x, y.
  virtual void drawBackground(int x, int y) = 0;
  // Picture control `id`, prepared at `rect`'s size, at `rect`.
  virtual void drawPicture(ControlId id, const PixelRect& rect) = 0;
  virtual TextExtent measureText(const PlannedLabel& label) = 0;
  // The label's text in its font and colour, its top-left at x, y; the
  // background shows through around the letters.
  virtual void drawText(const PlannedLabel& label, int x, int y) = 0;
  // What a design's colour (an RGB value or a system colour) is on this system.
  virtual Rgb colour(ColourValue value) const = 0;
};

// Draws one frame as `plan` says, on `canvas`: written once for every back end.
void paintPlan(const DrawPlan& plan, Canvas& canvas);

}  // namespace forms
