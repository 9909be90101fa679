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

// What the controls are to a player: the handlers speak of these.
inline constexpr forms::ControlId GameProgram = Text1;  // the edition's game, by file name
inline constexpr forms::ControlId ThemeMusic = cmpc;
inline constexpr forms::ControlId PlayGame = Label1;
inline constexpr forms::ControlId ConfigureGame = Label2;
inline constexpr forms::ControlId EditionCaption = Label3;
inline constexpr forms::ControlId UpdateGame = Label4;
inline constexpr forms::ControlId ExitLauncher = Label5;
inline constexpr forms::ControlId FirstEditionArt = Image1;
}  // namespace control

// The launcher window as it is designed: the first edition's appearance.
const forms::FormDesign& oDarkDesign();

}  // namespace launcher
