#include "forms/draw_plan.h"

namespace forms {
namespace {

bool covers(const PixelRect& r, int width, int height) {
  return r.x <= 0 && r.y <= 0 && r.x + r.w >= width && r.y + r.h >= height;
}

}  // namespace

DrawPlan planDrawing(const FormDesign& design, const FormState& state, double scale) {
  DrawPlan plan{toPixels(design.clientWidth, scale),
                toPixels(design.clientHeight, scale),
                scale,
                true,
                !design.background.empty(),
                {}};
  for (ControlId id = design.controls.size(); id-- > 0;) {
    const ControlDesign& c = design.controls[id];
    if (!state[id].visible) continue;
    const PixelRect rect = pixelRect(c, scale);
    switch (c.kind) {
      case ControlKind::Picture:
        if (c.picture.empty()) break;
        if (covers(rect, plan.width, plan.height)) {
          // Nothing further back can show.
          plan.clear = false;
          plan.background = false;
          plan.steps.clear();
        }
        plan.steps.emplace_back(PlannedPicture{id, rect});
        break;
      case ControlKind::Label:
        if (!state[id].text.empty()) {
          plan.steps.emplace_back(PlannedLabel{id, rect, state[id].text, c.font, c.foreColour});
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
