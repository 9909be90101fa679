#pragma once

#include "forms/colours.h"

namespace win32_backend {

// A system colour of the user's current Windows colour scheme.
forms::Rgb windowsSystemColour(int number);

}  // namespace win32_backend
