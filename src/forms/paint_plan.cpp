/*
 * Draws a finished plan onto a canvas, back to front: black clearing, background, then the planned
 * steps in their order. Labels are centred across their rectangle and start at its top. A focused
 * label also gets an underline as wide as its text.
 */
#include <algorithm>
#include <cmath>
#include <variant>

#include "forms/canvas.h"

namespace forms {
namespace {

void paintLabel(const PlannedLabel& label, double scale, Canvas& canvas) {
  if (label.text.empty()) return;
  const TextExtent extent = canvas.measureText(label);
  const int x = label.rect.x + (label.rect.w - extent.w) / 2;
  canvas.drawText(label, x, label.rect.y);
  if (label.focused) {
    // Under the text's line, in its colour, a design pixel thick.
    const int thickness = std::max(1, static_cast<int>(std::lround(scale)));
    // At scale 1.5 the thickness rounds to 2, so text 20 high at y 10 is underlined on rows 28 and
    // 29.
    canvas.fill({x, label.rect.y + extent.h - thickness, extent.w, thickness},
                canvas.colour(label.colour));
  }
}

}  // namespace

void paintPlan(const DrawPlan& plan, Canvas& canvas) {
  // Filled before the clip is set, so that black also reaches the window's margins around the
  // form.
  if (plan.clear) canvas.fill({0, 0, plan.width, plan.height}, Rgb{0, 0, 0});
  canvas.clip(plan.form);
  if (plan.background) canvas.drawBackground(plan.form.x, plan.form.y);
  for (const auto& step : plan.steps) {
    if (const auto* picture = std::get_if<PlannedPicture>(&step)) {
      canvas.drawPicture(picture->id, picture->rect);
    } else {
      paintLabel(std::get<PlannedLabel>(step), plan.scale, canvas);
    }
  }
  canvas.unclip();
}

}  // namespace forms
