#pragma once

#include <span>

#include "raster/pixels.h"

namespace raster {

// Decodes a JPEG at its own size.
PixelBuffer decodePicture(std::span<const unsigned char> encoded);

// A scale the decoder can decode at: num / denom.
struct DecodeScale {
  int num, denom;
};

// The smallest of the decoder's M/8 scales at which a pictureW × pictureH
// picture still covers w × h (or 1/1: never larger than whole).
DecodeScale decodeScaleFor(int pictureW, int pictureH, int w, int h);

// A copy of `picture` stretched linearly to w × h, aspect ratio not kept: the
// same stretch as preparePicture()'s.
PixelBuffer stretchPicture(const PixelBuffer& picture, int w, int h);

// A JPEG decoded at decodeScaleFor() and stretched linearly to exactly w × h,
// aspect ratio not kept.
PixelBuffer preparePicture(std::span<const unsigned char> encoded, int w, int h);

}  // namespace raster
