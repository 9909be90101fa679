#include "backends/sdl/picture.h"

#include <gtest/gtest.h>

#include "assets.h"
#include "forms/failure.h"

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
    const tjscalingfactor f = sdl_backend::decodeScaleFor(1500, 1875, c.wantW, c.wantH);
    EXPECT_EQ(f.num * c.denom, c.num * f.denom) << c.wantW << "x" << c.wantH;
  }
}

// Row by row, the stretch must show the same picture as decoding it whole
// and stretching that.
TEST(PreparePicture, MatchesAWholeDecodeStretchedAndHasTheAskedSize) {
  for (const auto& [w, h] : {std::pair{801, 601}, std::pair{1500, 1875}, std::pair{40, 900}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const auto prepared = sdl_backend::preparePicture(assets::edition1_jpg, w, h);
    ASSERT_EQ(prepared->w, w);
    ASSERT_EQ(prepared->h, h);
    const auto whole = sdl_backend::decodePicture(assets::edition1_jpg);
    const auto reference = sdl_backend::stretchPicture(whole.get(), w, h);
    long long difference = 0;
    for (int y = 0; y < h; ++y) {
      const auto* a = static_cast<const unsigned char*>(prepared->pixels) + y * prepared->pitch;
      const auto* b = static_cast<const unsigned char*>(reference->pixels) + y * reference->pitch;
      for (int i = 0; i < w * 4; ++i) difference += std::abs(a[i] - b[i]);
    }
    EXPECT_LT(double(difference) / (w * h * 3), 2.0) << "mean difference per channel";
  }
}

TEST(PreparePicture, ComesOutAtExactlyTheAskedSize) {
  const auto art = sdl_backend::preparePicture(assets::edition1_jpg, 801, 601);
  EXPECT_EQ(art->w, 801);
  EXPECT_EQ(art->h, 601);
  const auto background = sdl_backend::decodePicture(assets::edition2_jpg);
  EXPECT_EQ(background->w, 1024);
  EXPECT_EQ(background->h, 768);
}

TEST(DecodePicture, RejectsWhatIsNotAJpeg) {
  const unsigned char notJpeg[] = {'B', 'M', 0, 0, 0, 0};
  EXPECT_THROW(sdl_backend::decodePicture(notJpeg), forms::Failure);
  EXPECT_THROW(sdl_backend::preparePicture(notJpeg, 10, 10), forms::Failure);
}

// A picture cut short after its header still shows: what is there, padded out
// to the asked size, as libjpeg pads a file that ends early.
TEST(PreparePicture, PadsAPictureCutShort) {
  const auto& art = assets::edition1_jpg;
  const std::span<const unsigned char> truncated(art.data(), art.size() / 3);
  const auto picture = sdl_backend::preparePicture(truncated, 80, 60);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->w, 80);
  EXPECT_EQ(picture->h, 60);
  // The top rows come from the file: the same as the whole picture's.
  const auto whole = sdl_backend::preparePicture(art, 80, 60);
  const auto* top = static_cast<const unsigned char*>(picture->pixels);
  const auto* wholeTop = static_cast<const unsigned char*>(whole->pixels);
  long long difference = 0;
  for (int i = 0; i < 80 * 4; ++i) difference += std::abs(top[i] - wholeTop[i]);
  EXPECT_LT(double(difference) / (80 * 3), 2.0) << "mean difference per channel, first row";
}

}  // namespace
