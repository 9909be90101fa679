/*
 * Builds the pixel buffers that pictures and captions are kept in, and fills, copies and blends
 * them onto a target in software. The three drawing operations first cut their rectangle through
 * landing(), then walk only the rows and columns left, so nothing outside the clip or the target
 * is written. No state is kept between calls; the caller passes the target and the clip each time.
 */
#include "raster/pixels.h"

#include <algorithm>
#include <cstring>

namespace raster {
namespace {

// Rectangles that do not meet give a width or height of 0 rather than a negative one, so the loops
// over the result write nothing.
forms::PixelRect intersect(const forms::PixelRect& a, const forms::PixelRect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Where an image of w × h at (x, y) lands, cut to the clip and the target.
forms::PixelRect landing(const PixelView& target, int x, int y, int w, int h,
                         const forms::PixelRect& clip) {
  return intersect(intersect({x, y, w, h}, clip), target.whole());
}

// Weighs each colour byte by alpha out of 255, rounded to the nearest: 200 over 100 at alpha 128
// gives (25600 + 12700 + 127) / 255 = 150. The result's own alpha is forced to 0xFF.
std::uint32_t mix(std::uint32_t over, std::uint32_t under, std::uint32_t alpha) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
    out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

// Negative sizes count as 0. read_ is initialised from owned_, so owned_ must stay declared before
// it; moving the vector keeps its storage, so read_ remains right after a move.
PixelBuffer::PixelBuffer(int w, int h)
    : owned_(static_cast<std::size_t>(std::max(0, w)) * static_cast<std::size_t>(std::max(0, h))),
      read_(owned_.data()),
      w_(std::max(0, w)),
      h_(std::max(0, h)) {}

PixelBuffer PixelBuffer::borrowing(const std::uint32_t* pixels, int w, int h) {
  // owned_ stays empty here, so the writable row() and view() must not be used on the result.
  PixelBuffer buffer;
  buffer.read_ = pixels;
  buffer.w_ = w;
  buffer.h_ = h;
  return buffer;
}

void fill(const PixelView& target, const forms::PixelRect& area, const forms::PixelRect& clip,
          forms::Rgb colour) {
  const forms::PixelRect r = landing(target, area.x, area.y, area.w, area.h, clip);
  const std::uint32_t value = opaque(colour);
  for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(target.row(y) + r.x, r.w, value);
}

void copy(const PixelView& target, const PixelBuffer& picture, int x, int y,
          const forms::PixelRect& clip) {
  const forms::PixelRect r = landing(target, x, y, picture.w(), picture.h(), clip);
  for (int row = r.y; row < r.y + r.h; ++row) {
    // Skips what was cut off: with x at -10 and the clip starting at 0, reading begins at the
    // picture's column 10.
    const std::uint32_t* from = picture.row(row - y) + (r.x - x);
    std::uint32_t* to = target.row(row) + r.x;
    // The source's top byte is not relied on; built-in rows are XRGB.
    for (int i = 0; i < r.w; ++i) to[i] = from[i] | 0xFF000000u;
  }
}

void blend(const PixelView& target, const PixelBuffer& caption, int x, int y,
           const forms::PixelRect& clip) {
  const forms::PixelRect r = landing(target, x, y, caption.w(), caption.h(), clip);
  for (int row = r.y; row < r.y + r.h; ++row) {
    const std::uint32_t* from = caption.row(row - y) + (r.x - x);
    std::uint32_t* to = target.row(row) + r.x;
    for (int i = 0; i < r.w; ++i) {
      const std::uint32_t alpha = from[i] >> 24;
      if (alpha == 255) {
        to[i] = from[i];
      } else if (alpha != 0) {
        to[i] = mix(from[i], to[i], alpha);
      }
    }
  }
}

}  // namespace raster
