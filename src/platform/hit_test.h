#pragma once

#include <optional>

#include "platform/form_design.h"
#include "platform/form_state.h"

namespace platform {

// The topmost visible control under a client-area pixel.
std::optional<ControlId> controlAt(const FormDesign& design, const FormState& state, int x, int y,
                                   double scale);

}  // namespace platform
