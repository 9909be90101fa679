#include "backends/win32/area_resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using win32_backend::areaResample;

std::uint32_t bgr(std::uint32_t b, std::uint32_t g, std::uint32_t r) {
  return b | (g << 8) | (r << 16);
}

std::vector<std::uint32_t> resample(const std::vector<std::uint32_t>& source, int w, int h,
                                    int width, int height) {
  std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height, 0xDEADBEEF);
  areaResample({source.data(), w, h}, target, width, height);
  return target;
}

TEST(AreaResample, KeepsAFlatColourAtEverySize) {
  const std::vector<std::uint32_t> flat(15 * 19, bgr(10, 200, 90));
  for (auto [w, h] : {std::pair{8, 6}, {15, 19}, {4, 19}, {30, 40}, {1, 1}}) {
    for (std::uint32_t pixel : resample(flat, 15, 19, w, h)) ASSERT_EQ(pixel, bgr(10, 200, 90));
  }
}

TEST(AreaResample, WeighsEachSourcePixelByTheShareItCovers) {
  // Three pixels into two: each target pixel covers one and a half sources.
  const std::vector<std::uint32_t> row{bgr(0, 0, 0), bgr(90, 30, 3), bgr(180, 60, 6)};
  EXPECT_EQ(resample(row, 3, 1, 2, 1),
            (std::vector<std::uint32_t>{bgr(30, 10, 1), bgr(150, 50, 5)}));
  // The same down a column.
  EXPECT_EQ(resample(row, 1, 3, 1, 2),
            (std::vector<std::uint32_t>{bgr(30, 10, 1), bgr(150, 50, 5)}));
}

TEST(AreaResample, AveragesBothDirectionsAtOnce) {
  const std::vector<std::uint32_t> square{bgr(0, 0, 0), bgr(255, 255, 255), bgr(255, 0, 0),
                                          bgr(0, 255, 0)};
  EXPECT_EQ(resample(square, 2, 2, 1, 1), (std::vector<std::uint32_t>{bgr(128, 128, 64)}));
}

}  // namespace
