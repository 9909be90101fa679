// Filling, copying and blending into pixels in memory, each cut to its clip
// and to the target.
#include "raster/pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using forms::PixelRect;
using raster::PixelBuffer;
using raster::PixelView;

// Target::changed() takes a pixel of this value as untouched, so the colours drawn in these tests
// must differ from it.
constexpr std::uint32_t kBack = 0xFF102030;

// A 6 × 4 target whose rows are 8 pixels apart: whatever is drawn must stay
// out of the padding.
struct Target {
  static constexpr int kW = 6, kH = 4, kStride = 8;
  // Holds 32 pixels for the 24 that show. The 8 in the padding start as background too, so a write
  // that runs past the end of a row can be seen.
  std::vector<std::uint32_t> memory = std::vector<std::uint32_t>(kStride * kH, kBack);
  // The view counts its stride in bytes: 8 pixels of 4 bytes make 32.
  PixelView view() { return {memory.data(), kW, kH, kStride * 4}; }
  std::uint32_t at(int x, int y) const { return memory[static_cast<std::size_t>(y * kStride + x)]; }
  // Which pixels (padding included) differ from the background, row by row.
  std::vector<std::string> changed() const {
    std::vector<std::string> rows;
    for (int y = 0; y < kH; ++y) {
      std::string row;
      // Runs to the stride, not the width, so the last two characters of each row are padding and
      // must stay dots.
      for (int x = 0; x < kStride; ++x) row += at(x, y) == kBack ? '.' : '#';
      rows.push_back(row);
    }
    return rows;
  }
};

using Rows = std::vector<std::string>;

TEST(Fill, CoversTheAreaCutToTheClipAndTheTarget) {
  struct Case {
    const char* what;
    PixelRect area, clip;
    Rows changed;
  };
  const PixelRect all{0, 0, 6, 4};
  // For example, the area {-3, -2, 5, 3} spans columns -3 to 1 and rows -2 to 0, which leaves
  // columns 0 and 1 of row 0.
  const Case cases[] = {
      {"inside", {1, 1, 2, 2}, all, {"........", ".##.....", ".##.....", "........"}},
      {"over the top left", {-3, -2, 5, 3}, all, {"##......", "........", "........", "........"}},
      {"over the bottom right",
       {4, 3, 10, 10},
       all,
       {"........", "........", "........", "....##.."}},
      {"clipped", {0, 0, 6, 4}, {2, 1, 3, 2}, {"........", "..###...", "..###...", "........"}},
      {"clip reaching out",
       {0, 0, 6, 4},
       {5, 3, 9, 9},
       {"........", "........", "........", ".....#.."}},
      {"outside the clip",
       {0, 0, 2, 2},
       {3, 3, 1, 1},
       {"........", "........", "........", "........"}},
      {"empty", {2, 2, 0, 5}, all, {"........", "........", "........", "........"}},
  };
  for (const Case& c : cases) {
    Target t;
    raster::fill(t.view(), c.area, c.clip, {0xAA, 0xBB, 0xCC});
    EXPECT_EQ(t.changed(), c.changed) << c.what;
  }
  Target t;
  raster::fill(t.view(), {0, 0, 1, 1}, all, {0xAA, 0xBB, 0xCC});
  EXPECT_EQ(t.at(0, 0), 0xFFAABBCCu) << "opaque";
}

// Numbers the pixels upwards from first, row by row, so that a copy shifted by even one pixel
// gives a wrong value. A 3 × 2 picture from 0x100 ends with 0x105 at (2, 1).
PixelBuffer picture(int w, int h, std::uint32_t first) {
  PixelBuffer p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.row(y)[x] = first + static_cast<std::uint32_t>(y * w + x);
  return p;
}

// Each target pixel from the picture's pixel under it, whatever part shows.
TEST(Copy, PutsThePictureWhereItShowsAndOpaque) {
  const PixelRect all{0, 0, 6, 4};
  struct Case {
    const char* what;
    int x, y;
    PixelRect clip;
    Rows changed;
  };
  // At (-2, -1) the picture's columns 0 and 1 and its row 0 fall outside, so target (0, 0) must
  // get picture pixel (2, 1).
  const Case cases[] = {
      {"inside", 1, 1, all, {"........", ".###....", ".###....", "........"}},
      {"off the top left", -2, -1, all, {"#.......", "........", "........", "........"}},
      {"off the bottom right", 4, 3, all, {"........", "........", "........", "....##.."}},
      {"clipped", 0, 0, {1, 0, 1, 9}, {".#......", ".#......", "........", "........"}},
  };
  // No alpha: a picture is opaque whatever its top byte says.
  const PixelBuffer p = picture(3, 2, 0x00000100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Target t;
    raster::copy(t.view(), p, c.x, c.y, c.clip);
    EXPECT_EQ(t.changed(), c.changed);
    for (int y = 0; y < Target::kH; ++y) {
      for (int x = 0; x < Target::kW; ++x) {
        // The rows compared above already prove which pixels were drawn, so skipping the
        // background here cannot hide a missing one.
        if (t.at(x, y) == kBack) continue;
        EXPECT_EQ(t.at(x, y), 0xFF000000u | p.row(y - c.y)[x - c.x]) << x << "," << y;
      }
    }
  }
}

// coverage × colour + (1 − coverage) × what is there, channel by channel.
TEST(Blend, MixesTheCaptionByItsCoverage) {
  struct Case {
    std::uint32_t caption, under, expected;
  };
  // Caption colours are not multiplied by their coverage beforehand. In the fifth case red is 64 ×
  // 255 / 255 = 0x40, and blue keeps 191 × 255 / 255 = 0xBF.
  const Case cases[] = {
      {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},  // full coverage: the caption's colour
      {0x00FFFFFF, 0xFF405060, 0xFF405060},  // none: untouched
      {0x80FFFFFF, 0xFF000000, 0xFF808080},  // half: 128/255 of white
      {0x80000000, 0xFFFFFFFF, 0xFF7F7F7F},
      {0x40FF0000, 0xFF0000FF, 0xFF4000BF},  // each channel apart
      {0xFF00FF00, 0x00000000, 0xFF00FF00},  // and opaque however it was
  };
  for (const Case& c : cases) {
    PixelBuffer caption(1, 1);
    caption.row(0)[0] = c.caption;
    std::uint32_t pixel = c.under;
    // The single pixel serves as a whole 1 × 1 target, with a stride of 4 bytes.
    raster::blend({&pixel, 1, 1, 4}, caption, 0, 0, {0, 0, 1, 1});
    EXPECT_EQ(pixel, c.expected) << std::hex << c.caption << " over " << c.under;
  }
}

TEST(Blend, IsCutToTheClipAndTheTarget) {
  PixelBuffer caption(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) caption.row(y)[x] = 0xFFFFFFFF;
  Target t;
  // The caption spans columns 4 to 7 and rows -2 to 1. Columns 6 and 7 would land in the padding
  // if the cut to the target failed.
  raster::blend(t.view(), caption, 4, -2, {0, 0, 6, 4});
  EXPECT_EQ(t.changed(), (Rows{"....##..", "....##..", "........", "........"}));
  Target clipped;
  // Here it spans -1 to 2 both ways, and the clip starts at 1, so only columns and rows 1 and 2
  // remain.
  raster::blend(clipped.view(), caption, -1, -1, {1, 1, 2, 9});
  EXPECT_EQ(clipped.changed(), (Rows{"........", ".##.....", ".##.....", "........"}));
}

TEST(PixelBuffer, BorrowsWithoutCopying) {
  static const std::uint32_t pixels[] = {1, 2, 3, 4, 5, 6};
  const PixelBuffer borrowed = PixelBuffer::borrowing(pixels, 3, 2);
  // The same address, not just equal values, shows that the pixels are shared. Row 1 starts 3
  // pixels on, so borrowed rows have no padding.
  EXPECT_EQ(borrowed.row(1), pixels + 3);
  EXPECT_TRUE(PixelBuffer().empty());
  EXPECT_TRUE(PixelBuffer(0, 5).empty());
  EXPECT_EQ(PixelBuffer(2, 2).row(1)[1], 0u) << "starts transparent";
}

}  // namespace
