#pragma once

#include <cstdint>
#include <span>

namespace win32_backend {

// 32-bit pixels (B, G, R, unused), rows top-down without padding.
struct PixelView {
  const std::uint32_t* pixels;
  int width, height;
};

// Resamples `source` to `width` x `height` by area averaging: each target
// pixel is the mean of the source area it covers, weighted by how much of
// each source pixel lies in it. Smooth when shrinking, the same on every
// system (WIC's own scaler filters on Windows but not everywhere else).
void areaResample(PixelView source, std::span<std::uint32_t> target, int width, int height);

}  // namespace win32_backend
