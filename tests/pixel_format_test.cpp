// 0xAARRGGBB words converted into the formats of X11's TrueColor visuals.
#include "raster/pixel_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

using raster::PixelFormat;

constexpr bool kHostMsbFirst = std::endian::native == std::endian::big;

struct NamedFormat {
  const char* what;
  PixelFormat format;
};

// TrueColor visuals' formats, none of them the host's own 0xAARRGGBB words.
const NamedFormat kFormats[] = {
    {"16 bits 565, LSB first", {0xf800, 0x07e0, 0x001f, 16, false}},
    {"16 bits 565, MSB first", {0xf800, 0x07e0, 0x001f, 16, true}},
    {"15 bits 555", {0x7c00, 0x03e0, 0x001f, 16, false}},
    {"16 bits 565 BGR", {0x001f, 0x07e0, 0xf800, 16, false}},
    {"24 bits in 3 bytes, LSB first", {0xff0000, 0xff00, 0xff, 24, false}},
    {"24 bits in 3 bytes, MSB first", {0xff0000, 0xff00, 0xff, 24, true}},
    {"24 bits in 4 bytes, BGR", {0xff, 0xff00, 0xff0000, 32, false}},
    {"24 bits in 4 bytes, the other byte order", {0xff0000, 0xff00, 0xff, 32, !kHostMsbFirst}},
    {"30 bits 2-10-10-10", {0x3ff00000, 0xffc00, 0x3ff, 32, false}},
    {"30 bits 2-10-10-10 BGR", {0x3ff, 0xffc00, 0x3ff00000, 32, true}},
};

TEST(PixelFormat, PixelsLandInTheFormatsBytes) {
  struct Case {
    const char* what;
    PixelFormat format;
    std::uint32_t pixel;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      // 128 is 31.6 of 63: 32, where cutting the fraction would give 31.
      {"565 LSB first", {0xf800, 0x07e0, 0x001f, 16, false}, 0xFFFF8000, {0x00, 0xFC}},
      {"565 MSB first", {0xf800, 0x07e0, 0x001f, 16, true}, 0xFFFF8000, {0xFC, 0x00}},
      // Red and blue 5 are 0.61 of 31, green 4 is 0.99 of 63: each rounded up to 1.
      {"565 low values", {0xf800, 0x07e0, 0x001f, 16, false}, 0xFF050405, {0x21, 0x08}},
      {"555", {0x7c00, 0x03e0, 0x001f, 16, false}, 0xFF8080FF, {0x1F, 0x42}},
      {"24 in 3 bytes LSB first",
       {0xff0000, 0xff00, 0xff, 24, false},
       0xFF123456,
       {0x56, 0x34, 0x12}},
      {"24 in 3 bytes MSB first",
       {0xff0000, 0xff00, 0xff, 24, true},
       0xFF123456,
       {0x12, 0x34, 0x56}},
      // Alpha is no channel of a window's: its byte is zero.
      {"BGR in 4 bytes", {0xff, 0xff00, 0xff0000, 32, false}, 0xFF123456, {0x12, 0x34, 0x56, 0x00}},
      {"RGB in 4 bytes MSB first",
       {0xff0000, 0xff00, 0xff, 32, true},
       0xFF123456,
       {0x00, 0x12, 0x34, 0x56}},
      // 128 is 513.5 of 1023, 1 is 4.01.
      {"2-10-10-10", {0x3ff00000, 0xffc00, 0x3ff, 32, false}, 0xFFFF8001, {0x04, 0x08, 0xF8, 0x3F}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes(c.bytes.size());
    raster::convertRow(&c.pixel, bytes.data(), 1, c.format);
    EXPECT_EQ(bytes, c.bytes) << c.what;
  }
}

// What a format holds in a pixel's bytes.
std::uint32_t stored(const unsigned char* bytes, const PixelFormat& format) {
  const int n = format.bitsPerPixel / 8;
  std::uint32_t value = 0;
  for (int b = 0; b < n; ++b)
    value |= std::uint32_t{bytes[b]} << 8 * (format.msbFirst ? n - 1 - b : b);
  return value;
}

// The 8-bit value c as a mask of its width holds it, to the nearest step.
std::uint32_t nearest(std::uint32_t c, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const double max = mask >> shift;
  return std::uint32_t(std::lround(c * max / 255.0)) << shift;
}

// Every channel through all of its 256 values, in a row longer than any
// vector the compiler may use (with a tail), and nothing written past it.
TEST(PixelFormat, EveryValueOfEveryChannelRoundsToItsNearestStep) {
  constexpr int kW = 259;
  std::vector<std::uint32_t> row(kW);
  for (int i = 0; i < kW; ++i) {
    const auto r = std::uint32_t(i & 255), g = std::uint32_t((i * 7 + 3) & 255),
               b = std::uint32_t((i * 13 + 100) & 255);
    row[std::size_t(i)] = 0xFF000000 | r << 16 | g << 8 | b;
  }
  for (const NamedFormat& f : kFormats) {
    const int bytes = f.format.bitsPerPixel / 8;
    std::vector<unsigned char> to(std::size_t(kW * bytes) + 8, 0xA5);
    raster::convertRow(row.data(), to.data(), kW, f.format);
    std::string wrong;
    for (int i = 0; i < kW && wrong.empty(); ++i) {
      const std::uint32_t p = row[std::size_t(i)];
      const std::uint32_t expected = nearest(p >> 16 & 0xff, f.format.redMask) |
                                     nearest(p >> 8 & 0xff, f.format.greenMask) |
                                     nearest(p & 0xff, f.format.blueMask);
      const std::uint32_t got = stored(&to[std::size_t(i * bytes)], f.format);
      if (got != expected) {
        wrong = "pixel " + std::to_string(i) + ": " + std::to_string(got) + " for " +
                std::to_string(expected);
      }
    }
    EXPECT_EQ(wrong, "") << f.what;
    EXPECT_EQ(std::vector<unsigned char>(to.end() - 8, to.end()),
              std::vector<unsigned char>(8, 0xA5))
        << f.what << ": written past the row";
  }
}

TEST(PixelFormat, OnlyTheHostsOwnWordsAreNative) {
  EXPECT_TRUE(raster::isNative32({0xff0000, 0xff00, 0xff, 32, kHostMsbFirst}));
  for (const NamedFormat& f : kFormats) EXPECT_FALSE(raster::isNative32(f.format)) << f.what;
}

}  // namespace
