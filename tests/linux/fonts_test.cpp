// Captions drawn by FreeType: the text decoded, and the caption's extent
// against the face's metrics.
#include "text/fonts.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <string>

#include "forms/failure.h"
#include "os/posix/font_lookup.h"
#include "text/utf8.h"

namespace {

using raster::PixelBuffer;
using text::Font;
using text::Fonts;

TEST(DecodeUtf8, GivesCodePointsAndReplacesWhatIsNotUtf8) {
  struct Case {
    const char* what;
    std::string text;
    std::u32string expected;
  };
  const Case cases[] = {
      {"ASCII", "Exit", U"Exit"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE",
       U"\u00E9\u20AC\U0001F3AE"},
      {"empty", "", U""},
      {"a stray continuation byte", "a\x80z", U"a\uFFFDz"},
      {"cut short at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
      {"a lead byte before ASCII", "\xC3z", U"\uFFFDz"},
      {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"not a lead byte at all", "\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    const auto decoded = text::decodeUtf8(c.text);
    EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), c.expected) << c.what;
  }
}

class FontTest : public ::testing::Test {
 protected:
  Font sans(int points = 8, unsigned dpi = 96) {
    return fonts_.open(os::findFont("Liberation Sans", os::kSansSerifFallbacks).file, points, dpi);
  }
  Fonts fonts_;
};

// Rows of the caption that hold any ink.
std::pair<int, int> inkRows(const PixelBuffer& caption) {
  int first = caption.h(), last = -1;
  for (int y = 0; y < caption.h(); ++y)
    for (int x = 0; x < caption.w(); ++x)
      if (caption.row(y)[x] >> 24) first = std::min(first, y), last = std::max(last, y);
  return {first, last};
}

int inkOf(const PixelBuffer& caption) {
  int sum = 0;
  for (int y = 0; y < caption.h(); ++y)
    for (int x = 0; x < caption.w(); ++x) sum += static_cast<int>(caption.row(y)[x] >> 24);
  return sum;
}

// A line as high as the face's, the letters standing on its baseline: caps
// below the top, descenders below the baseline yet inside the line.
TEST_F(FontTest, CaptionIsALineOfTheFaceHeightWithGlyphsOnTheBaseline) {
  for (const auto& [points, dpi] : {std::pair{8, 96u}, std::pair{12, 96u}, std::pair{12, 192u}}) {
    SCOPED_TRACE(std::to_string(points) + " pt at " + std::to_string(dpi) + " DPI");
    const Font font = sans(points, dpi);
    const double pixelsPerEm = points * dpi / 72.0;
    // Liberation Sans: 0.905 em above the baseline, 0.212 below.
    EXPECT_NEAR(font.height(), pixelsPerEm * (0.905 + 0.212), 1.5);
    EXPECT_NEAR(font.ascent(), pixelsPerEm * 0.905, 1.5);
    const PixelBuffer caps = font.draw("HH", {0, 0, 0});
    EXPECT_EQ(caps.h(), font.height());
    const auto [capTop, capBottom] = inkRows(caps);
    EXPECT_EQ(capBottom, font.ascent() - 1) << "caps stand on the baseline";
    EXPECT_NEAR(font.ascent() - capTop, pixelsPerEm * 0.716, 1.5) << "cap height";
    const PixelBuffer descending = font.draw("gjpq", {0, 0, 0});
    EXPECT_EQ(descending.h(), font.height());
    EXPECT_GT(inkRows(descending).second, font.ascent()) << "descenders below the baseline";
  }
}

// As wide as the advances add up to: no pixel lost or added per glyph.
TEST_F(FontTest, CaptionIsAsWideAsItsAdvances) {
  const Font font = sans(12);
  const int one = font.draw("i", {0, 0, 0}).w();
  EXPECT_GT(one, 0);
  EXPECT_EQ(font.draw("iiiiiiii", {0, 0, 0}).w(), 8 * one);
  EXPECT_GT(font.draw("Configure Game", {0, 0, 0}).w(), font.draw("Configure", {0, 0, 0}).w());
  EXPECT_NEAR(sans(12, 192).draw("Configure Game", {0, 0, 0}).w(),
              2 * font.draw("Configure Game", {0, 0, 0}).w(), 4);
}

// "é" decoded as one letter, not as the two bytes' "Ã©".
TEST_F(FontTest, DrawsNonAsciiTextAsItsLetters) {
  const Font font = sans(12);
  const PixelBuffer plain = font.draw("e", {0, 0, 0});
  const PixelBuffer accented = font.draw("\xC3\xA9", {0, 0, 0});
  EXPECT_EQ(accented.w(), plain.w());
  EXPECT_LT(inkRows(accented).first, inkRows(plain).first) << "the accent above";
  EXPECT_GT(inkOf(accented), inkOf(plain));
}

TEST_F(FontTest, CaptionIsTheColourWithCoverageAsAlpha) {
  const PixelBuffer caption = sans(12).draw("Exit", {0x12, 0x34, 0x56});
  bool partly = false, fully = false;
  for (int y = 0; y < caption.h(); ++y) {
    for (int x = 0; x < caption.w(); ++x) {
      const std::uint32_t p = caption.row(y)[x];
      if (p == 0) continue;
      ASSERT_EQ(p & 0xFFFFFF, 0x123456u) << x << "," << y;
      partly |= (p >> 24) < 255;
      fully |= (p >> 24) == 255;
    }
  }
  EXPECT_TRUE(partly) << "anti-aliased";
  EXPECT_TRUE(fully) << "the stems solid";
}

TEST_F(FontTest, EmptyTextIsNoWideButKeepsTheLineHeight) {
  const Font font = sans();
  const PixelBuffer empty = font.draw("", {0, 0, 0});
  EXPECT_EQ(empty.w(), 0);
  EXPECT_EQ(empty.h(), font.height());
  const PixelBuffer space = font.draw(" ", {0, 0, 0});
  EXPECT_GT(space.w(), 0);
  EXPECT_EQ(inkOf(space), 0);
}

TEST_F(FontTest, AFileThatIsNoFontFails) {
  EXPECT_THROW(fonts_.open("/nonexistent/font.ttf", 8, 96), forms::Failure);
  EXPECT_THROW(fonts_.open("/etc/hostname", 8, 96), forms::Failure);
}

// A scaled display, or a Wayland output that changes, builds a second
// renderer whose worker opens fonts and draws captions while the first
// renderer's worker may still be doing the same: each has a FreeType library
// of its own.
TEST(Fonts, TwoThreadsOpenFontsAndDrawCaptionsAtOnce) {
  const os::FontMatch faces[] = {os::findFont("Liberation Sans", os::kSansSerifFallbacks),
                                 os::findFont("Sylfaen", os::kSerifFallbacks)};
  constexpr int kRounds = 100;
  std::latch start(2);
  auto work = [&start](const std::string& file, unsigned dpi) {
    start.arrive_and_wait();
    Fonts fonts;
    int drawn = 0;
    for (int i = 0; i < kRounds; ++i) {
      const PixelBuffer caption =
          fonts.open(file, 8 + i % 8, dpi).draw("Configure Game", {255, 255, 255});
      drawn += !caption.empty();
    }
    return drawn;
  };
  auto first = std::async(std::launch::async, work, faces[0].file, 96u);
  auto second = std::async(std::launch::async, work, faces[1].file, 192u);
  EXPECT_EQ(first.get(), kRounds) << faces[0].file;
  EXPECT_EQ(second.get(), kRounds) << faces[1].file;
}

}  // namespace
