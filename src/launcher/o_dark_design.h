#pragma once

#include "platform/form_design.h"

namespace launcher {

// Controls of oDark, by their place in the design table (front to back).
namespace control {
inline constexpr platform::ControlId Text1 = 0;
inline constexpr platform::ControlId cmpc = 1;
inline constexpr platform::ControlId Label5 = 2;
inline constexpr platform::ControlId Label1 = 3;
inline constexpr platform::ControlId Label4 = 4;
inline constexpr platform::ControlId Label2 = 5;
inline constexpr platform::ControlId Label3 = 6;
inline constexpr platform::ControlId Image1 = 7;
}  // namespace control

// The launcher window as it is designed: the first edition's appearance.
const platform::FormDesign& oDarkDesign();

}  // namespace launcher
