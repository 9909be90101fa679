/*
 * Scales an image in two passes that share one kind of weight table. coverage() works out,
 * separately for columns and rows, which source cells each target cell overlaps and by how much;
 * areaResample() then blends the covered rows into one line and the covered columns of that line
 * into each pixel.
 */
#include "backends/win32/area_resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace win32_backend {
namespace {

struct Tap {
  int index;
  float weight;
};

// For each of `to` cells, the source cells of `from` it covers and their
// shares, which sum to one.
std::vector<std::vector<Tap>> coverage(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double begin = i * step, end = (i + 1) * step;
    for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
      // From 3 cells to 2 the step is 1.5: cell 0 spans 0 to 1.5 and takes 1/1.5 = 0.667 of source
      // 0 and 0.5/1.5 = 0.333 of source 1.
      const double share = std::min<double>(s + 1, end) - std::max<double>(s, begin);
      if (share > 0) taps[i].push_back({s, static_cast<float>(share / step)});
    }
  }
  return taps;
}

std::uint32_t channel(std::uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFF;
}

}  // namespace

void areaResample(PixelView source, std::span<std::uint32_t> target, int width, int height) {
  const auto columns = coverage(source.width, width);
  const auto rows = coverage(source.height, height);
  std::vector<float> line(static_cast<std::size_t>(source.width) * 3);
  for (int y = 0; y < height; ++y) {
    // The rows this target row covers, blended into one source-wide line.
    std::fill(line.begin(), line.end(), 0.0f);
    for (const Tap& row : rows[y]) {
      const std::uint32_t* in = source.pixels + static_cast<std::size_t>(row.index) * source.width;
      for (int x = 0; x < source.width; ++x) {
        for (int c = 0; c < 3; ++c) line[x * 3 + c] += row.weight * channel(in[x], 8 * c);
      }
    }
    std::uint32_t* out = target.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      float sum[3] = {0, 0, 0};
      for (const Tap& column : columns[x]) {
        for (int c = 0; c < 3; ++c) sum[c] += column.weight * line[column.index * 3 + c];
      }
      std::uint32_t pixel = 0;
      for (int c = 0; c < 3; ++c) {
        // Float weights may add up to slightly more than one, and a value of 256 would spill into
        // the next channel.
        const auto value = static_cast<std::uint32_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
        pixel |= value << (8 * c);
      }
      out[x] = pixel;
    }
  }
}

}  // namespace win32_backend
