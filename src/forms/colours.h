#pragma once

#include <cstdint>

#include "forms/form_design.h"

namespace forms {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The platform's colour for a system-colour number.
using SystemColours = Rgb (*)(int number);

// An RGB value (&H00BBGGRR) or, with the top bit set, a system colour that
// the platform resolves.
constexpr Rgb decodeColour(ColourValue value, SystemColours systemColour) {
  constexpr ColourValue kSystemColourFlag = 0x80000000;
  if (value & kSystemColourFlag) return systemColour(static_cast<int>(value & 0xFFFF));
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
          static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

// System-colour numbers the designs use.
inline constexpr int kActiveBorderColour = 10;

}  // namespace forms
