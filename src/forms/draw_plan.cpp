#include "forms/draw_plan.h"

namespace forms {
namespace {

bool covers(const PixelRect& r, int width, int height) {
  return r.x <= 0 && r.y <= 0 && r.x + r.w >= width && r.y + r.h >= height;
}

bool covers(const PixelRect& r, const PixelRect& area) {
  return r.x <= area.x && r.y <= area.y && r.x + r.w >= area.x + area.w &&
         r.y + r.h >= area.y + area.h;
}

}  // namespace

DrawPlan planDrawing(const FormDesign& design, const FormState& state, double scale) {
  return planDrawing(design, state, Placement{scale, 0, 0}, toPixels(design.clientWidth, scale),
                     toPixels(design.clientHeight, scale));
}

DrawPlan planDrawing(const FormDesign& design, const FormState& state, const Placement& placement,
                     int width, int height) {
  const double scale = placement.scale;
  const PixelRect form{placement.x, placement.y, toPixels(design.clientWidth, scale),
                       toPixels(design.clientHeight, scale)};
  const bool fillsWindow = covers(form, width, height);
  DrawPlan plan{width, height, form, scale, true, !design.background.empty(), {}};
  for (ControlId id = design.controls.size(); id-- > 0;) {
    const ControlDesign& c = design.controls[id];
    if (!state[id].visible) continue;
    PixelRect rect = pixelRect(c, scale);
    rect.x += form.x;
    rect.y += form.y;
    switch (c.kind) {
      case ControlKind::Picture:
        if (c.picture.empty()) break;
        if (covers(rect, form)) {
          // Nothing further back can show.
          plan.clear = !fillsWindow;
          plan.background = false;
          plan.steps.clear();
        }
        plan.steps.emplace_back(PlannedPicture{id, rect});
        break;
      case ControlKind::Label:
        if (!state[id].text.empty()) {
          plan.steps.emplace_back(
              PlannedLabel{id, rect, state[id].text, c.font, c.foreColour, state.focusShown == id});
        }
        break;
      case ControlKind::TextField:
      case ControlKind::MultimediaControl:
        break;
    }
  }
  return plan;
}

}  // namespace forms
