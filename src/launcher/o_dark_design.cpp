/*
 * Holds the launcher window's fixed design: a table of controls, the keyboard's command order and
 * the form's own settings. Everything is built on the first call and the same object is returned
 * from then on. Positions and sizes are in twips, 15 to a pixel at scale 1.
 */
#include "launcher/o_dark_design.h"

#include <array>

#include "assets.h"

namespace launcher {
namespace {

using forms::ControlDesign;
using forms::ControlKind;
using forms::FontDesign;

constexpr FontDesign kMenuFont{"Sylfaen", 12, 400};
constexpr forms::ColourValue kActiveBorder = 0x8000000A;  // system colour 10
// Blue sits in the third byte and red in the lowest: 0xC0 is 192.
constexpr forms::ColourValue kEditionBlue = 0x00C00000;   // RGB(0, 0, 192)

}  // namespace

// Row order must match the indices in the control namespace, and it also settles hit tests. Update
// Game covers pixel rows 488 to 512 and Exit starts at 512, so where they overlap on that row Exit
// wins, being earlier. The picture comes last because it spans the whole client area and would
// otherwise take every click.
const forms::FormDesign& oDarkDesign() {
  // clang-format off
  static const std::array<ControlDesign, 8> controls{{
      // name     kind                           left   top width height visible content         picture              font       colour        tab
      {"Text1",  ControlKind::TextField,         2160,  600, 3975,  285, false, "dvremar.exe",    {},                  {},        0,             1},
      {"cmpc",   ControlKind::MultimediaControl, 8040, 8040, 3540,  375, false, "",               {},                  {},        0,             0},
      {"Label5", ControlKind::Label,              960, 7680,  975,  255, true,  "Exit",           {},                  kMenuFont, kActiveBorder, 6},
      {"Label1", ControlKind::Label,              360, 6600, 2295,  375, true,  "Play Game",      {},                  kMenuFont, kActiveBorder, 5},
      {"Label4", ControlKind::Label,              720, 7320, 1575,  375, true,  "Update Game",    {},                  kMenuFont, kActiveBorder, 4},
      {"Label2", ControlKind::Label,              480, 6960, 2055,  375, true,  "Configure Game", {},                  kMenuFont, kActiveBorder, 3},
      {"Label3", ControlKind::Label,                0, 8760, 1335,  255, true,  "DvRemAR 1",      {},                  {},        kEditionBlue,  2},
      {"Image1", ControlKind::Picture,              0,    0, 12015, 9015, true, "",               assets::edition1_jpg, {},        0,            -1},
  }};
  // clang-format on
  // Play Game, Configure Game, Update Game, Exit: the order they show in.
  using namespace control;
  static const std::array<forms::ControlId, 4> commandOrder{PlayGame, ConfigureGame, UpdateGame,
                                                            ExitLauncher};
  // Static because callers keep references to it, as MultimediaControls does. The client area is
  // 12000 / 15 = 800 by 8970 / 15 = 598 pixels at scale 1.
  static const forms::FormDesign design{
      .name = "oDark",
      .title = "z",
      .clientWidth = 12000,
      .clientHeight = 8970,
      .background = assets::edition2_jpg,
      .icon = assets::icon_bmp,
      .controls = controls,
      .keyboard = {.order = commandOrder,
                   .cancel = control::ExitLauncher,
                   .start = control::PlayGame},
  };
  return design;
}

}  // namespace launcher
