#include "platform/picture.h"

#include <gtest/gtest.h>

#include "assets.h"
#include "platform/failure.h"

namespace {

// The first edition's artwork is 1500 × 1875.
TEST(DecodePictureAtLeast, PicksTheSmallestScaleThatIsLargeEnough) {
  struct Case {
    int wantW, wantH, gotW, gotH;
  };
  // clang-format off
  const Case cases[] = {
      {801, 601, 938, 1172},    // 5/8, the window's artwork
      {750, 601, 750, 938},     // exactly half wide
      {300, 400, 375, 469},     // a quarter
      {100, 100, 188, 235},     // an eighth, the smallest there is
      {10, 10, 188, 235},
      {2000, 2000, 1500, 1875},  // never larger than whole
  };
  // clang-format on
  for (const auto& c : cases) {
    const auto picture = platform::decodePictureAtLeast(assets::edition1_jpg, c.wantW, c.wantH);
    EXPECT_EQ(picture->w, c.gotW) << c.wantW << "x" << c.wantH;
    EXPECT_EQ(picture->h, c.gotH) << c.wantW << "x" << c.wantH;
    EXPECT_EQ(picture->format->format, platform::kPictureFormat);
  }
}

TEST(PreparePicture, ComesOutAtExactlyTheAskedSize) {
  const auto art = platform::preparePicture(assets::edition1_jpg, 801, 601);
  EXPECT_EQ(art->w, 801);
  EXPECT_EQ(art->h, 601);
  const auto background = platform::decodePicture(assets::edition2_jpg);
  EXPECT_EQ(background->w, 1024);
  EXPECT_EQ(background->h, 768);
}

TEST(DecodePicture, RejectsWhatIsNotAJpeg) {
  const unsigned char notJpeg[] = {'B', 'M', 0, 0, 0, 0};
  EXPECT_THROW(platform::decodePicture(notJpeg), platform::Failure);
}

}  // namespace
