#pragma once

#include "forms/colours.h"

namespace sdl_backend {

// The classic desktop scheme, as no Linux desktop names these colours.
forms::Rgb classicSystemColour(int number);

inline forms::Rgb decodeColour(forms::ColourValue value) {
  return forms::decodeColour(value, classicSystemColour);
}

}  // namespace sdl_backend
