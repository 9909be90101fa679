#include <gtest/gtest.h>

#include "forms/colours.h"
#include "forms/form_state.h"
#include "forms/geometry.h"
#include "forms/hit_test.h"
#include "launcher/o_dark_design.h"

namespace {

using namespace launcher::control;
using forms::controlAt;
using forms::Rgb;

// RGB values are &H00BBGGRR; a set top bit asks the platform for a system colour.
TEST(DecodeColour, RgbValuesAndSystemColourReferences) {
  constexpr auto numbered = [](int number) { return Rgb{1, 2, static_cast<std::uint8_t>(number)}; };
  EXPECT_EQ(forms::decodeColour(0x00C00000, numbered), (Rgb{0, 0, 192}));
  EXPECT_EQ(forms::decodeColour(0x000080FF, numbered), (Rgb{255, 128, 0}));
  EXPECT_EQ(forms::decodeColour(0x8000000A, numbered), (Rgb{1, 2, 10}));
}

// Where labels overlap, the one nearer the front takes the click; outside
// them the picture is hit, and nothing once it is hidden.
TEST(ControlAt, TopmostVisibleControlAtAPixel) {
  const auto& design = launcher::oDarkDesign();
  forms::FormState state(design);
  struct Case {
    int x, y;
    std::optional<forms::ControlId> expected;
  };
  const Case cases[] = {
      {100, 450, Label1}, {100, 464, Label1}, {100, 465, Label2}, {100, 488, Label4},
      {100, 512, Label5}, {60, 500, Label4},  {10, 590, Label3},  {90, 590, Image1},
      {400, 300, Image1}, {150, 50, Image1},  {799, 597, Image1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(controlAt(design, state, c.x, c.y, 1.0), c.expected) << c.x << "," << c.y;
  }
  state[Image1].visible = false;
  EXPECT_EQ(controlAt(design, state, 400, 300, 1.0), std::nullopt);
  EXPECT_EQ(controlAt(design, state, 100, 450, 1.0), Label1);
}

TEST(ControlAt, ScalesWithTheDisplay) {
  const auto& design = launcher::oDarkDesign();
  forms::FormState state(design);
  EXPECT_EQ(controlAt(design, state, 200, 900, 2.0), Label1);
  EXPECT_EQ(controlAt(design, state, 200, 900, 1.0), std::nullopt);
}

TEST(ScaleForDpi, OnlyClearlyHighDpiDisplaysGrowTheWindow) {
  const std::pair<double, double> cases[] = {
      {0, 1.0},    {72, 1.0},  {96, 1.0},  {100, 1.0}, {119, 1.0},
      {120, 1.25}, {144, 1.5}, {192, 2.0}, {200, 2.0}, {288, 3.0},
  };
  for (const auto& [dpi, scale] : cases) EXPECT_EQ(forms::scaleForDpi(dpi), scale) << dpi;
}

// On a screen too small for the scaled window, the largest quarter step that
// fits; on one smaller than the design, the scale that just fits it, its
// limiting side filled; an area not known keeps the design's pixels.
TEST(ScaleToFit, FitsTheWindowToTheScreen) {
  const auto& design = launcher::oDarkDesign();
  struct Case {
    double scale;
    int areaW, areaH;
    double fitted;
  };
  const Case cases[] = {
      {2.0, 2048, 1536, 2.0},
      {2.0, 1600, 1196, 2.0},
      {2.0, 1599, 1196, 1.75},
      {2.0, 1280, 1024, 1.5},
      {2.0, 1280, 960, 1.5},
      {1.5, 1280, 1024, 1.5},
      {3.0, 1000, 700, 1.0},
      {1.0, 800, 598, 1.0},
      {1.0, 640, 480, 0.8},
      {1.25, 640, 480, 0.8},
      {1.0, 800, 480, 480.0 / 598},
      {1.0, 320, 200, 200.0 / 598},
      {2.0, 1024, 570, 570.0 / 598},
      {1.0, 799, 598, 799.0 / 800},
      {1.0, 100, 50, forms::kLeastScale},
      {2.0, 0, 0, 1.0},
      {1.0, 0, 480, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " on " << c.areaW << "x" << c.areaH);
    const double fitted = forms::scaleToFit(c.scale, design, c.areaW, c.areaH);
    EXPECT_DOUBLE_EQ(fitted, c.fitted);
    // Shrunk, the window fills the area's limiting side.
    if (fitted > forms::kLeastScale && fitted < 1.0) {
      const int w = forms::toPixels(design.clientWidth, fitted);
      const int h = forms::toPixels(design.clientHeight, fitted);
      EXPECT_TRUE(w <= c.areaW && h <= c.areaH && (w == c.areaW || h == c.areaH)) << w << "x" << h;
    }
  }
}

// The display's scale, fitted: a small screen shrinks the window at any DPI,
// and an area not known leaves the DPI's scale.
TEST(ScaleForDisplay, ShrinksOnASmallScreenAtAnyDpi) {
  const auto& design = launcher::oDarkDesign();
  EXPECT_DOUBLE_EQ(forms::scaleForDisplay(design, 96, 1280, 1024), 1.0);
  EXPECT_DOUBLE_EQ(forms::scaleForDisplay(design, 96, 640, 480), 0.8);
  EXPECT_DOUBLE_EQ(forms::scaleForDisplay(design, 192, 640, 480), 0.8);
  EXPECT_DOUBLE_EQ(forms::scaleForDisplay(design, 192, 1280, 1024), 1.5);
  EXPECT_DOUBLE_EQ(forms::scaleForDisplay(design, 96, 320, 200), 200.0 / 598);
  EXPECT_DOUBLE_EQ(forms::scaleForDisplay(design, 192, 0, 0), 2.0);
}

// A size the window did not ask for shows the form as large as fits, in its
// proportions, centred; the window's own size shows it as designed.
TEST(PlaceForm, FitsTheFormToASizeItDidNotAskFor) {
  const auto& design = launcher::oDarkDesign();
  struct Case {
    double scale;
    int windowW, windowH;
    forms::Placement placed;
  };
  const Case cases[] = {
      {1.0, 800, 598, {1.0, 0, 0}},
      {2.0, 1600, 1196, {2.0, 0, 0}},
      {1.0, 0, 0, {1.0, 0, 0}},
      {1.0, 1280, 1024, {1.6, 0, 33}},
      {1.0, 1920, 1080, {1080.0 / 598, 237, 0}},
      {2.0, 1280, 1024, {1.6, 0, 33}},
      {1.0, 640, 480, {0.8, 0, 1}},
      {1.0, 801, 598, {1.0, 0, 0}},
  };
  for (const auto& c : cases) {
    const forms::Placement placed = forms::placeForm(design, c.scale, c.windowW, c.windowH);
    EXPECT_DOUBLE_EQ(placed.scale, c.placed.scale) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(placed.x, c.placed.x) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(placed.y, c.placed.y) << c.windowW << "x" << c.windowH;
  }
}

}  // namespace
