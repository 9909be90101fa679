#pragma once

#include "forms/form_design.h"

namespace launcher {

// Controls of oDark, by their place in the design table (front to back).
namespace control {
inline constexpr forms::ControlId Text1 = 0;
inline constexpr forms::ControlId cmpc = 1;
inline constexpr forms::ControlId Label5 = 2;
inline constexpr forms::ControlId Label1 = 3;
inline constexpr forms::ControlId Label4 = 4;
inline constexpr forms::ControlId Label2 = 5;
inline constexpr forms::ControlId Label3 = 6;
inline constexpr forms::ControlId Image1 = 7;
}  // namespace control

// The launcher window as it is designed: the first edition's appearance.
const forms::FormDesign& oDarkDesign();

}  // namespace launcher
