/*
 * Maps a system colour number to RGB; numbers without a case come out black.
 */
#include "backends/sdl/raster/system_colours.h"

namespace sdl_backend {

forms::Rgb classicSystemColour(int number) {
  switch (number) {
    case forms::kActiveBorderColour:
      return {212, 208, 200};
    default:
      return {0, 0, 0};
  }
}

}  // namespace sdl_backend
