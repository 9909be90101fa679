#pragma once

#include "forms/colours.h"

// The message box's look, whatever draws it (the launcher's own raster with
// FreeType, or the X server's core font where FreeType cannot be had): the
// classic desktop scheme, as the form's own colours are. Measures in pixels
// at 96 DPI.
namespace boxes::look {

inline constexpr forms::Rgb kCaption{0, 0, 128};
inline constexpr forms::Rgb kCaptionText{255, 255, 255};
inline constexpr forms::Rgb kFace{212, 208, 200};
inline constexpr forms::Rgb kText{0, 0, 0};
inline constexpr forms::Rgb kHighlight{255, 255, 255};
inline constexpr forms::Rgb kShadow{128, 128, 128};
inline constexpr forms::Rgb kDarkShadow{64, 64, 64};

inline constexpr int kFontPoints = 9;
inline constexpr int kTitleHeight = 22;
inline constexpr int kTitleInset = 6;
inline constexpr int kMargin = 16;
inline constexpr int kMinWidth = 240;
inline constexpr int kButtonWidth = 80;
inline constexpr int kButtonHeight = 24;
inline constexpr int kBelowButton = 12;
inline constexpr int kFromWindowEdge = 8;

}  // namespace boxes::look
