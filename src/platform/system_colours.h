#pragma once

#include <cstdint>

#include "platform/form_design.h"

namespace platform {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// An RGB value (&H00BBGGRR) or, with the top bit set, a system colour.
Rgb decodeColour(ColourValue value);

}  // namespace platform
