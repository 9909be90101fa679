#pragma once

#include <cstdint>
#include <vector>

#include "forms/colours.h"
#include "forms/geometry.h"

namespace raster {

// Pixels are 32-bit 0xAARRGGBB words: what X11's 24-bit TrueColor visuals
// (which ignore the top byte) and Wayland's ARGB8888 buffers both take. What
// is drawn into a window is always opaque (alpha 0xFF), so that a compositor
// shows it whole.
inline constexpr std::uint32_t opaque(forms::Rgb c) {
  return 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// Rows of pixels someone else owns (a window's, a shared-memory buffer's).
struct PixelView {
  std::uint32_t* pixels;
  int w, h;
  int pitch;  // bytes from one row to the next

  std::uint32_t* row(int y) const {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                            static_cast<std::ptrdiff_t>(y) * pitch);
  }
  forms::PixelRect whole() const { return {0, 0, w, h}; }
};

// A picture or a caption: rows without padding. A caption's alpha is its
// coverage, to blend; a picture's is 0xFF. Either owns its pixels or reads
// pixels that live as long as the program (artwork built into it). Empty
// (0 × 0) stands for none.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  // Transparent black, to draw on.
  PixelBuffer(int w, int h);
  // Pixels the program keeps for its whole life, only ever read.
  static PixelBuffer borrowing(const std::uint32_t* pixels, int w, int h);

  PixelBuffer(PixelBuffer&&) = default;
  PixelBuffer& operator=(PixelBuffer&&) = default;
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  int w() const { return w_; }
  int h() const { return h_; }
  bool empty() const { return w_ == 0 || h_ == 0; }
  const std::uint32_t* row(int y) const { return read_ + static_cast<std::ptrdiff_t>(y) * w_; }
  // Owned pixels only.
  std::uint32_t* row(int y) { return owned_.data() + static_cast<std::ptrdiff_t>(y) * w_; }
  PixelView view() { return {owned_.data(), w_, h_, w_ * 4}; }

 private:
  std::vector<std::uint32_t> owned_;
  const std::uint32_t* read_ = nullptr;  // owned_'s data, or the borrowed pixels
  int w_ = 0, h_ = 0;
};

// The drawing operations, each cut to `clip` (and to the target).
void fill(const PixelView& target, const forms::PixelRect& area, const forms::PixelRect& clip,
          forms::Rgb colour);
// A picture, opaque, its top left at (x, y).
void copy(const PixelView& target, const PixelBuffer& picture, int x, int y,
          const forms::PixelRect& clip);
// A caption over what is there: each pixel's colour by its alpha (coverage).
void blend(const PixelView& target, const PixelBuffer& caption, int x, int y,
           const forms::PixelRect& clip);

}  // namespace raster
