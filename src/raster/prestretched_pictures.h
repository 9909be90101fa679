#pragma once

#include <span>

#include "raster/pixels.h"

namespace raster {

// The first edition's artwork is stretched to the window's size at 96 DPI
// when the launcher is built, by the same preparePicture() code, since most
// players see it at exactly that size: start-up then decodes and stretches
// nothing.
//
// The pixels preparePicture(encoded, w, h) gives, if they were built in for
// these very JPEG bytes at this size; otherwise empty. The buffer borrows the
// executable's read-only memory: it is only ever read (drawn from).
PixelBuffer prestretchedPicture(std::span<const unsigned char> encoded, int w, int h);

}  // namespace raster
