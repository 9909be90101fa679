#include "raster/pixel_format.h"

#include <bit>
#include <cstring>

namespace raster {
namespace {

constexpr bool kHostMsbFirst = std::endian::native == std::endian::big;

// round(c * max / 255) without a division, exact for max below 512: cheap
// enough for the compiler to do many pixels at once.
constexpr std::uint32_t narrowed(std::uint32_t c, std::uint32_t max) {
  const std::uint32_t t = c * max + 128;
  return (t + (t >> 8)) >> 8;
}

// 16 bits 5-6-5, the common 16-bit display, as a plain loop the compiler vectorises.
template <bool kSwapped>
void rowTo565(const std::uint32_t* from, unsigned char* to, int w) {
  for (int i = 0; i < w; ++i) {
    const std::uint32_t p = from[i];
    auto v = static_cast<std::uint16_t>(narrowed(p >> 16 & 0xff, 31) << 11 |
                                        narrowed(p >> 8 & 0xff, 63) << 5 | narrowed(p & 0xff, 31));
    if constexpr (kSwapped) v = static_cast<std::uint16_t>(v << 8 | v >> 8);
    std::memcpy(to + 2 * i, &v, 2);
  }
}

// A channel's place and width, from its mask (contiguous, as TrueColor's are).
struct Channel {
  int shift;
  std::uint64_t max;

  explicit Channel(std::uint32_t mask)
      : shift(mask ? std::countr_zero(mask) : 0), max(mask >> shift) {}
  // The 8-bit value c at this channel's width, to the nearest.
  std::uint32_t operator()(std::uint32_t c) const {
    return static_cast<std::uint32_t>((c * max + 127) / 255) << shift;
  }
};

// Any other format: each pixel built from its channels and stored a byte at a time.
void rowAnyFormat(const std::uint32_t* from, unsigned char* to, int w, const PixelFormat& format) {
  const Channel red(format.redMask), green(format.greenMask), blue(format.blueMask);
  const int bytes = format.bitsPerPixel / 8;
  for (int i = 0; i < w; ++i) {
    const std::uint32_t p = from[i];
    const std::uint32_t v = red(p >> 16 & 0xff) | green(p >> 8 & 0xff) | blue(p & 0xff);
    for (int b = 0; b < bytes; ++b) {
      const int shift = 8 * (format.msbFirst ? bytes - 1 - b : b);
      to[b] = static_cast<unsigned char>(v >> shift);
    }
    to += bytes;
  }
}

}  // namespace

bool isNative32(const PixelFormat& format) {
  return format.bitsPerPixel == 32 && format.redMask == 0xff0000 && format.greenMask == 0xff00 &&
         format.blueMask == 0xff && format.msbFirst == kHostMsbFirst;
}

void convertRow(const std::uint32_t* from, unsigned char* to, int w, const PixelFormat& format) {
  if (format.bitsPerPixel == 16 && format.redMask == 0xf800 && format.greenMask == 0x07e0 &&
      format.blueMask == 0x001f) {
    if (format.msbFirst == kHostMsbFirst) {
      rowTo565<false>(from, to, w);
    } else {
      rowTo565<true>(from, to, w);
    }
    return;
  }
  rowAnyFormat(from, to, w, format);
}

}  // namespace raster
