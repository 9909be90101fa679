/*
 * Walks the design's table in order and returns the first visible control whose rectangle holds
 * the pixel, so earlier entries win overlaps.
 */
#include "forms/hit_test.h"

#include "forms/geometry.h"

namespace forms {

// x and y count from the form's own top-left, since pixelRect adds no placement offset.
std::optional<ControlId> controlAt(const FormDesign& design, const FormState& state, int x, int y,
                                   double scale) {
  for (ControlId id = 0; id < design.controls.size(); ++id) {
    if (state[id].visible && pixelRect(design.controls[id], scale).contains(x, y)) return id;
  }
  return std::nullopt;
}

}  // namespace forms
