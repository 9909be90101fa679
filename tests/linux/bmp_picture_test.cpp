// The window's icon as the window manager takes it: a BMP decoded into
// 32-bit pixels.
#include "raster/bmp_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets.h"

namespace {

// A bitmap file of w × h at `bits` per pixel, with `palette` (BGRA
// quadruples) and rows as given (bottom-up, each padded to 4 bytes).
std::vector<unsigned char> bitmap(int w, int h, int bits, const std::vector<unsigned char>& palette,
                                  const std::vector<unsigned char>& rows) {
  const auto le = [](std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  std::vector<unsigned char> file{'B', 'M'};
  const std::uint32_t pixelsAt = 14 + 40 + std::uint32_t(palette.size());
  le(file, pixelsAt + std::uint32_t(rows.size()), 4);
  le(file, 0, 4);
  le(file, pixelsAt, 4);
  le(file, 40, 4);
  le(file, std::uint32_t(w), 4);
  le(file, std::uint32_t(h), 4);
  le(file, 1, 2);
  le(file, std::uint32_t(bits), 2);
  le(file, 0, 4);  // uncompressed
  for (int i = 0; i < 3; ++i) le(file, 0, 4);
  le(file, std::uint32_t(palette.size() / 4), 4);
  le(file, 0, 4);
  file.insert(file.end(), palette.begin(), palette.end());
  file.insert(file.end(), rows.begin(), rows.end());
  return file;
}

TEST(BmpPicture, RowsComeTopFirstInTheirColours) {
  // 2 × 2 at 24 bits: bottom row blue, white; top row red, green.
  const auto file = bitmap(2, 2, 24, {},
                           {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,  //
                            0, 0, 0xFF, 0, 0xFF, 0, 0, 0});
  const auto picture = raster::decodeBmp(file);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->argb,
            (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
}

TEST(BmpPicture, PaletteIndicesAreLookedUp) {
  const auto file = bitmap(1, 1, 8, {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0}, {1, 0, 0, 0});
  const auto picture = raster::decodeBmp(file);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->argb, std::vector<std::uint32_t>{0xFF605040});
}

TEST(BmpPicture, WhatItCannotReadIsNone) {
  auto good = bitmap(1, 1, 8, {0x10, 0x20, 0x30, 0}, {0, 0, 0, 0});
  EXPECT_TRUE(raster::decodeBmp(good));
  auto outOfPalette = bitmap(1, 1, 8, {0x10, 0x20, 0x30, 0}, {5, 0, 0, 0});
  EXPECT_FALSE(raster::decodeBmp(outOfPalette));
  good.resize(good.size() - 3);  // a row cut short
  EXPECT_FALSE(raster::decodeBmp(good));
  EXPECT_FALSE(raster::decodeBmp(std::vector<unsigned char>{'B', 'M', 0}));
}

TEST(BmpPicture, TheLaunchersIconDecodes) {
  const auto icon = raster::decodeBmp(assets::icon_bmp);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->argb.size(), std::size_t(icon->w) * std::size_t(icon->h));
}

}  // namespace
