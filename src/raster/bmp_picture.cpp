#include "raster/bmp_picture.h"

#include <cstddef>
#include <cstdlib>

namespace raster {
namespace {

std::uint32_t le(std::span<const unsigned char> file, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file[at + std::size_t(i)];
  return value;
}

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kUncompressed = 0;

}  // namespace

std::optional<ArgbPicture> decodeBmp(std::span<const unsigned char> file) {
  if (file.size() < kFileHeader + 40 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  const std::uint32_t pixelsAt = le(file, 10, 4);
  const std::uint32_t infoSize = le(file, kFileHeader, 4);
  const auto width = std::int32_t(le(file, kFileHeader + 4, 4));
  const auto height = std::int32_t(le(file, kFileHeader + 8, 4));
  const std::uint32_t bits = le(file, kFileHeader + 14, 2);
  if (le(file, kFileHeader + 16, 4) != kUncompressed || width <= 0 || height == 0 || width > 4096 ||
      std::abs(height) > 4096 || (bits != 8 && bits != 24 && bits != 32)) {
    return std::nullopt;
  }
  std::uint32_t colours = le(file, kFileHeader + 32, 4);
  if (bits == 8 && (colours == 0 || colours > 256)) colours = 256;
  const std::size_t paletteAt = kFileHeader + infoSize;
  const int w = width, h = std::abs(height);
  const std::size_t rowBytes = (std::size_t(w) * bits / 8 + 3) / 4 * 4;
  if (pixelsAt + rowBytes * std::size_t(h) > file.size() ||
      (bits == 8 && paletteAt + 4 * std::size_t(colours) > pixelsAt)) {
    return std::nullopt;
  }
  ArgbPicture picture{w, h, std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h))};
  for (int y = 0; y < h; ++y) {
    // Positive heights store the bottom row first.
    const std::size_t row = pixelsAt + rowBytes * std::size_t(height > 0 ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      std::size_t at = row + std::size_t(x) * bits / 8;
      if (bits == 8) {
        const unsigned index = file[at];
        if (index >= colours) return std::nullopt;
        at = paletteAt + 4 * index;
      }
      // Blue, green, red.
      picture.argb[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
          0xFF000000u | std::uint32_t(file[at + 2]) << 16 | std::uint32_t(file[at + 1]) << 8 |
          file[at];
    }
  }
  return picture;
}

}  // namespace raster
