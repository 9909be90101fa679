#pragma once

#include "forms/colours.h"

namespace raster {

// The classic desktop scheme, as no Linux desktop names these colours.
forms::Rgb classicSystemColour(int number);

inline forms::Rgb decodeColour(forms::ColourValue value) {
  return forms::decodeColour(value, classicSystemColour);
}

}  // namespace raster
