#include "raster/picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "assets.h"
#include "forms/failure.h"
#include "forms/geometry.h"
#include "launcher/o_dark_design.h"
#include "raster/prestretched_pictures.h"

namespace {

// The first edition's artwork is 1500 × 1875.
TEST(DecodeScaleFor, PicksTheSmallestScaleThatStillCovers) {
  struct Case {
    int wantW, wantH, num, denom;
  };
  const Case cases[] = {
      {801, 601, 5, 8},  // the window's artwork: 938 × 1172
      {750, 601, 1, 2},   {300, 400, 1, 4},
      {100, 100, 1, 8},   {10, 10, 1, 8},  // an eighth is the smallest there is
      {2000, 2000, 1, 1},                  // never larger than whole
  };
  for (const auto& c : cases) {
    const auto f = raster::decodeScaleFor(1500, 1875, c.wantW, c.wantH);
    EXPECT_EQ(f.num * c.denom, c.num * f.denom) << c.wantW << "x" << c.wantH;
  }
}

// Row by row, the stretch must show the same picture as decoding it whole
// and stretching that.
TEST(PreparePicture, MatchesAWholeDecodeStretchedAndHasTheAskedSize) {
  for (const auto& [w, h] : {std::pair{801, 601}, std::pair{1500, 1875}, std::pair{40, 900}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const auto prepared = raster::preparePicture(assets::edition1_jpg, w, h);
    ASSERT_EQ(prepared.w(), w);
    ASSERT_EQ(prepared.h(), h);
    const auto whole = raster::decodePicture(assets::edition1_jpg);
    const auto reference = raster::stretchPicture(whole, w, h);
    long long difference = 0;
    for (int y = 0; y < h; ++y) {
      const auto* a = reinterpret_cast<const unsigned char*>(prepared.row(y));
      const auto* b = reinterpret_cast<const unsigned char*>(reference.row(y));
      for (int i = 0; i < w * 4; ++i) difference += std::abs(a[i] - b[i]);
    }
    EXPECT_LT(double(difference) / (w * h * 3), 2.0) << "mean difference per channel";
  }
}

TEST(PreparePicture, ComesOutAtExactlyTheAskedSize) {
  const auto art = raster::preparePicture(assets::edition1_jpg, 801, 601);
  EXPECT_EQ(art.w(), 801);
  EXPECT_EQ(art.h(), 601);
  const auto background = raster::decodePicture(assets::edition2_jpg);
  EXPECT_EQ(background.w(), 1024);
  EXPECT_EQ(background.h(), 768);
  // Opaque, as the window's pixels must be.
  for (const auto* picture : {&art, &background}) {
    for (int y = 0; y < picture->h(); y += 7) {
      for (int x = 0; x < picture->w(); x += 5) ASSERT_EQ(picture->row(y)[x] >> 24, 0xFFu);
    }
  }
}

raster::PixelBuffer pictureOf(int w, int h, std::initializer_list<std::uint32_t> pixels) {
  raster::PixelBuffer picture(w, h);
  auto next = pixels.begin();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.row(y)[x] = *next++;
  return picture;
}

// At exactly the asked size, the picture's corners at the corners (pixel
// centres onto pixel centres: no shift, no colour from outside), and
// untouched at its own size.
TEST(StretchPicture, KeepsCornersAndSizes) {
  const auto source = pictureOf(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{2, 2}, Case{7, 5}, Case{1, 1}, Case{40, 3}, Case{3, 40}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const auto out = raster::stretchPicture(source, c.w, c.h);
    ASSERT_EQ(out.w(), c.w);
    ASSERT_EQ(out.h(), c.h);
    if (c.w == 1 || c.h == 1) continue;  // one pixel stands for a blend of them all
    EXPECT_EQ(out.row(0)[0], 0xFFFF0000u);
    EXPECT_EQ(out.row(0)[c.w - 1], 0xFF00FF00u);
    EXPECT_EQ(out.row(c.h - 1)[0], 0xFF0000FFu);
    EXPECT_EQ(out.row(c.h - 1)[c.w - 1], 0xFFFFFFFFu);
  }
  const auto same = raster::stretchPicture(source, 2, 2);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(std::memcmp(same.row(y), source.row(y), 8), 0);
}

// Between two pixels the colour runs evenly from one to the other, and one
// pixel stretched is that colour everywhere.
TEST(StretchPicture, BlendsLinearlyBetweenPixels) {
  const auto ramp = raster::stretchPicture(pictureOf(2, 1, {0xFF000000, 0xFFF0F0F0}), 8, 1);
  // Centres at 0.25 source pixels apart: 0, 0, 0.125 … 0.875, 1, 1 of the way.
  const int expected[] = {0, 0, 30, 90, 150, 210, 240, 240};
  for (int x = 0; x < 8; ++x) {
    EXPECT_NEAR(static_cast<int>(ramp.row(0)[x] & 0xFF), expected[x], 1) << x;
    EXPECT_EQ(ramp.row(0)[x] >> 24, 0xFFu) << x;
  }
  const auto flat = raster::stretchPicture(pictureOf(1, 1, {0xFF123456}), 5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(flat.row(y)[x], 0xFF123456u);
}

TEST(DecodePicture, RejectsWhatIsNotAJpeg) {
  const unsigned char notJpeg[] = {'B', 'M', 0, 0, 0, 0};
  EXPECT_THROW(raster::decodePicture(notJpeg), forms::Failure);
  EXPECT_THROW(raster::preparePicture(notJpeg, 10, 10), forms::Failure);
}

// A picture cut short after its header still shows: what is there, padded out
// to the asked size, as libjpeg pads a file that ends early.
TEST(PreparePicture, PadsAPictureCutShort) {
  const auto& art = assets::edition1_jpg;
  const std::span<const unsigned char> truncated(art.data(), art.size() / 3);
  const auto picture = raster::preparePicture(truncated, 80, 60);
  EXPECT_EQ(picture.w(), 80);
  EXPECT_EQ(picture.h(), 60);
  // The top rows come from the file: the same as the whole picture's.
  const auto whole = raster::preparePicture(art, 80, 60);
  const auto* top = reinterpret_cast<const unsigned char*>(picture.row(0));
  const auto* wholeTop = reinterpret_cast<const unsigned char*>(whole.row(0));
  long long difference = 0;
  for (int i = 0; i < 80 * 4; ++i) difference += std::abs(top[i] - wholeTop[i]);
  EXPECT_LT(double(difference) / (80 * 3), 2.0) << "mean difference per channel, first row";
}

// The artwork built into the launcher must be exactly what the run-time
// stretch makes of it: no player may see a difference.
TEST(PrestretchedPicture, IsExactlyTheFirstEditionArtworkStretchedAtRunTime) {
  const auto built = raster::prestretchedPicture(assets::edition1_jpg, 801, 601);
  ASSERT_FALSE(built.empty());
  const auto stretched = raster::preparePicture(assets::edition1_jpg, 801, 601);
  ASSERT_EQ(built.w(), stretched.w());
  ASSERT_EQ(built.h(), stretched.h());
  int differingRows = 0;
  for (int y = 0; y < built.h(); ++y) {
    differingRows +=
        std::memcmp(built.row(y), stretched.row(y), static_cast<std::size_t>(built.w()) * 4) != 0;
  }
  EXPECT_EQ(differingRows, 0);
}

// Where the window shows the first edition's artwork at 96 DPI, the renderer
// finds it built in: the design and the build agree on its size.
TEST(PrestretchedPicture, CoversImage1AtTheDesignScale) {
  const auto& image1 = launcher::oDarkDesign().controls.back();
  ASSERT_EQ(image1.name, "Image1");
  const forms::PixelRect r = forms::pixelRect(image1, 1.0);
  EXPECT_FALSE(raster::prestretchedPicture(image1.picture, r.w, r.h).empty());
}

// Only for the very bytes and size it was made from; anything else takes the
// JPEG path.
TEST(PrestretchedPicture, OnlyForTheSameJpegBytesAtTheSameSize) {
  const auto& art = assets::edition1_jpg;
  const std::vector<unsigned char> copy(art.begin(), art.end());
  std::vector<unsigned char> changed = copy;
  changed[changed.size() / 2] ^= 1;
  struct Case {
    const char* what;
    std::span<const unsigned char> encoded;
    int w, h;
    bool builtIn;
  };
  const Case cases[] = {
      {"the embedded artwork", art, 801, 601, true},
      {"a copy of its bytes", copy, 801, 601, true},
      {"one bit changed", changed, 801, 601, false},
      {"cut short", art.first(art.size() - 1), 801, 601, false},
      {"the other edition's picture", assets::edition2_jpg, 801, 601, false},
      {"a scaled display", art, 1001, 751, false},
      {"one pixel wider", art, 802, 601, false},
      {"one pixel lower", art, 801, 602, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!raster::prestretchedPicture(c.encoded, c.w, c.h).empty(), c.builtIn) << c.what;
  }
}

}  // namespace
