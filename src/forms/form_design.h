#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace forms {

enum class ControlKind { TextField, MultimediaControl, Label, Picture };

// A colour value: &H00BBGGRR, or with the top bit set a system-colour number.
using ColourValue = std::uint32_t;

struct FontDesign {
  std::string_view family;  // empty: the platform's default font
  int points = 0;           // 0: the platform's default size
  int weight = 400;
};

struct ControlDesign {
  std::string_view name;
  ControlKind kind;
  int left, top, width, height;  // twips
  bool visible;
  std::string_view content;                // caption or text; empty for others
  std::span<const unsigned char> picture;  // encoded JPEG for pictures
  FontDesign font;
  ColourValue foreColour = 0;
  int tabIndex = -1;  // -1: no tab stop
};

// Index of a control in FormDesign::controls.
using ControlId = std::size_t;

// How a form is worked without a pointer: the commands a focus moves over,
// in order (the first holds it at the start), the one Escape or a
// controller's B runs, and the one a controller's Start runs.
struct KeyboardDesign {
  std::span<const ControlId> order;
  ControlId cancel = 0;
  ControlId start = 0;
};

// A window as data: the renderer and the hit test read nothing else.
struct FormDesign {
  std::string_view name;
  std::string_view title;
  int clientWidth, clientHeight;  // twips
  // Encoded JPEG, drawn from the top-left at its own size (grown with the
  // window on a scaled display), never stretched to the client area.
  std::span<const unsigned char> background;
  std::span<const unsigned char> icon;      // BMP
  std::span<const ControlDesign> controls;  // front to back
  KeyboardDesign keyboard{};                // no order: the pointer only
};

}  // namespace forms
