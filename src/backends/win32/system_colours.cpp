#include "backends/win32/system_colours.h"

#include <windows.h>

namespace win32_backend {

forms::Rgb windowsSystemColour(int number) {
  const COLORREF colour = GetSysColor(number);
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

}  // namespace win32_backend
