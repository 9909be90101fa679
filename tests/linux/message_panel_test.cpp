// The message box drawn inside the window: where it shows, and what closes it.
#include "boxes/message_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "boxes/box_look.h"
#include "os/posix/font_lookup.h"
#include "surface_pixels.h"
#include "text/font_choice.h"
#include "text/fonts.h"

namespace {

using boxes::MessagePanel;
using forms::PixelRect;
using forms::Rgb;
using raster::PixelBuffer;
using raster::PixelView;
using testing_support::pixelAt;

// The tests judge the box by counting pixels of exact colours. This one fills the window before
// the panel draws, so a pixel that still has it was not touched. It must differ from the colours
// the box uses, or the counts mislead.
constexpr Rgb kWindow{10, 200, 30};
constexpr Rgb kCaption{0, 0, 128};
constexpr Rgb kFace{212, 208, 200};

PixelBuffer window(int w, int h) {
  PixelBuffer pixels(w, h);
  fill(pixels.view(), {0, 0, w, h}, {0, 0, w, h}, kWindow);
  return pixels;
}

MessagePanel box(double scale = 1.0) {
  return MessagePanel("DvRemar Config Executable Error", "Couldn't launch dvconfig.exe", scale);
}

// Takes r as half open, so the row r.y + r.h is not read, and an empty rectangle gives 0. Nothing
// here cuts r to the view: callers pass one that lies inside it.
int countOf(const PixelView& s, const PixelRect& r, Rgb colour) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += pixelAt(s, x, y) == colour;
  return n;
}

// Centred on the window, above everything in it, and nothing drawn outside
// it; twice the size on a window of twice the scale.
TEST(MessagePanel, ShowsCentredOverTheWindowAtItsScale) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    const int w = int(800 * scale), h = int(598 * scale);
    PixelBuffer target = window(w, h);
    MessagePanel panel = box(scale);
    panel.draw(target.view(), scale);
    const PixelRect b = panel.box();
    // Halving whole numbers drops the remainder, hence the tolerance of 1: a box 301 wide at x 249
    // has its middle at 399, against 400 for the window.
    EXPECT_NEAR(b.x + b.w / 2, w / 2, 1);
    EXPECT_NEAR(b.y + b.h / 2, h / 2, 1);
    EXPECT_GE(b.w, 240 * scale);
    EXPECT_LT(b.w, w);
    EXPECT_EQ(countOf(target.view(), b, kWindow), 0) << "the window shows through the box";
    // With no window colour left inside the box, exactly the area around it must remain. A smaller
    // count means that the panel drew past its own edges.
    EXPECT_EQ(countOf(target.view(), {0, 0, w, h}, kWindow), w * h - b.w * b.h)
        << "drawn outside the box";
    // A caption bar along the top, holding the title's letters.
    const PixelRect bar{b.x + 2, b.y + 2, b.w - 4, int(18 * scale)};
    EXPECT_GT(countOf(target.view(), bar, kCaption), bar.w * bar.h / 2);
    EXPECT_LT(countOf(target.view(), bar, kCaption), bar.w * bar.h) << "no title";
    const PixelRect ok = panel.okButton();
    // The last pixel inside is at x + w - 1, so two opposite corners are enough to show that the
    // whole button lies in the box.
    EXPECT_TRUE(b.contains(ok.x, ok.y) && b.contains(ok.x + ok.w - 1, ok.y + ok.h - 1));
    EXPECT_NEAR(ok.x + ok.w / 2, w / 2, 1);
    EXPECT_GT(countOf(target.view(), ok, kFace), ok.w * ok.h / 2);
  }
}

TEST(MessagePanel, NeverWiderThanTheWindow) {
  PixelBuffer target = window(300, 200);
  // The long run of letters has no space to break at, which makes it the hard case for keeping the
  // box within 300 pixels.
  MessagePanel panel("A title", std::string(200, 'W') + "\nand a second line", 1.0);
  panel.draw(target.view(), 1.0);
  EXPECT_GE(panel.box().x, 0);
  EXPECT_LE(panel.box().x + panel.box().w, 300);
}

// In a window of its own, the box is wide enough for its whole title in a
// window manager's title bar: the title's letters at the box's own bold face
// and the bar's buttons beside them; a short title keeps the least width.
TEST(MessagePanel, InAWindowOfItsOwnFitsItsTitle) {
  struct Case {
    std::string title;
    double scale;
  };
  const Case cases[] = {{"DvRemar Config Executable Error", 1.0},
                        {"DvRemar Config Executable Error", 2.0},
                        {"DvRemar Update Executable Error: the updater is not there", 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.title << " at " << c.scale);
    MessagePanel panel(c.title, "Couldn't launch dvconfig.exe", c.scale,
                       MessagePanel::Frame::OwnWindow);
    text::Fonts fonts;
    const text::Font bold =
        text::openFace(fonts, "Liberation Sans", os::kSansSerifFallbacks, 700,
                       boxes::look::kFontPoints, unsigned(std::lround(96 * c.scale)));
    const int titleW = bold.draw(c.title, {255, 255, 255}).w();
    EXPECT_GE(panel.ownWindowSize(c.scale).w,
              titleW + std::lround(MessagePanel::kTitleBarButtons * c.scale));
  }
  MessagePanel shortTitle("Error", "Couldn't launch dvconfig.exe", 1.0,
                          MessagePanel::Frame::OwnWindow);
  EXPECT_EQ(shortTitle.ownWindowSize(1.0).w, boxes::look::kMinWidth);
}

// Held in (as the form host says), OK sinks; it is drawn again when let go.
TEST(MessagePanel, OkShowsItIsPressed) {
  PixelBuffer target = window(800, 598);
  MessagePanel panel = box();
  panel.draw(target.view(), 1.0);
  EXPECT_FALSE(panel.changed());
  const PixelRect ok = panel.okButton();
  panel.setPressed(true);
  EXPECT_TRUE(panel.changed());
  const int raisedWhite = countOf(target.view(), ok, {255, 255, 255});
  panel.draw(target.view(), 1.0);
  EXPECT_LT(countOf(target.view(), ok, {255, 255, 255}), raisedWhite);
  panel.setPressed(false);
  EXPECT_TRUE(panel.changed());
  panel.draw(target.view(), 1.0);
  EXPECT_EQ(countOf(target.view(), ok, {255, 255, 255}), raisedWhite);
}

}  // namespace
