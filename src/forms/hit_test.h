#pragma once

#include <optional>

#include "forms/form_design.h"
#include "forms/form_state.h"

namespace forms {

// The topmost visible control under a client-area pixel.
std::optional<ControlId> controlAt(const FormDesign& design, const FormState& state, int x, int y,
                                   double scale);

}  // namespace forms
