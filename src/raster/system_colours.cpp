/*
 * Gives the active border colour its RGB value; other numbers give black.
 */
#include "raster/system_colours.h"

namespace raster {

forms::Rgb classicSystemColour(int number) {
  switch (number) {
    case forms::kActiveBorderColour:
      return {212, 208, 200};
    default:
      return {0, 0, 0};
  }
}

}  // namespace raster
