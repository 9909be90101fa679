#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "forms/canvas.h"

namespace {

using forms::PixelRect;
using forms::PlannedLabel;
using forms::PlannedPicture;

// Writes down what is drawn, one line per primitive; every text measures
// `textW` x 20 pixels.
class RecordingCanvas : public forms::Canvas {
 public:
  explicit RecordingCanvas(int textW = 40) : textW_(textW) {}
  std::vector<std::string> calls;

  void fill(const PixelRect& a, forms::Rgb c) override {
    record("fill", a,
           "rgb " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
  }
  void clip(const PixelRect& a) override { record("clip", a); }
  void unclip() override { calls.push_back("unclip"); }
  void drawBackground(int x, int y) override {
    calls.push_back("background at " + std::to_string(x) + "," + std::to_string(y));
  }
  void drawPicture(forms::ControlId id, const PixelRect& r) override {
    record("picture " + std::to_string(id), r);
  }
  forms::TextExtent measureText(const PlannedLabel&) override { return {textW_, 20}; }
  void drawText(const PlannedLabel& l, int x, int y) override {
    calls.push_back("text " + std::string(l.text) + " at " + std::to_string(x) + "," +
                    std::to_string(y));
  }
  // Colour values stand for themselves: 0x0000FF is red, as in the design's BGR.
  forms::Rgb colour(forms::ColourValue v) const override {
    return {std::uint8_t(v & 0xFF), std::uint8_t((v >> 8) & 0xFF), std::uint8_t((v >> 16) & 0xFF)};
  }

 private:
  void record(const std::string& what, const PixelRect& r, const std::string& extra = "") {
    std::ostringstream line;
    line << what << ' ' << r.x << ',' << r.y << ' ' << r.w << 'x' << r.h;
    if (!extra.empty()) line << ' ' << extra;
    calls.push_back(line.str());
  }
  int textW_;
};

PlannedLabel label(std::string_view text, PixelRect rect, bool focused = false) {
  return {.id = 3, .rect = rect, .text = text, .font = {}, .colour = 0x0000FF, .focused = focused};
}

forms::DrawPlan plan(std::vector<std::variant<PlannedPicture, PlannedLabel>> steps,
                     bool clear = false, bool background = false, double scale = 1.0) {
  return {.width = 1000,
          .height = 700,
          .form = {100, 50, 800, 598},
          .scale = scale,
          .clear = clear,
          .background = background,
          .steps = std::move(steps)};
}

// The frame in the plan's order: black window, clip to the form, the
// background at the form's corner, then the steps back to front.
TEST(PaintPlan, DrawsTheStepsInOrderInsideTheForm) {
  RecordingCanvas canvas;
  forms::paintPlan(
      plan({PlannedPicture{7, {100, 50, 800, 598}}, label("Exit", {200, 500, 100, 20})}, true,
           true),
      canvas);
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{
                              "fill 0,0 1000x700 rgb 0,0,0",
                              "clip 100,50 800x598",
                              "background at 100,50",
                              "picture 7 100,50 800x598",
                              "text Exit at 230,500",
                              "unclip",
                          }));
}

// No black fill and no background where the plan says none, and a label with
// no text draws nothing at all.
TEST(PaintPlan, LeavesOutWhatThePlanLeavesOut) {
  RecordingCanvas canvas;
  forms::paintPlan(plan({label("", {0, 0, 100, 20})}), canvas);
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"clip 100,50 800x598", "unclip"}));
}

// Text is centred across its label, on whole pixels, also where it is wider
// than the label (a stand-in face): it then reaches out on both sides.
TEST(PaintPlan, CentresTextAcrossItsLabel) {
  struct Case {
    int textW;
    int x;
  };
  for (const Case c : {Case{40, 230}, Case{41, 229}, Case{100, 200}, Case{120, 190}}) {
    RecordingCanvas canvas(c.textW);
    forms::paintPlan(plan({label("Play Game", {200, 500, 100, 20})}), canvas);
    EXPECT_EQ(canvas.calls.at(1), "text Play Game at " + std::to_string(c.x) + ",500")
        << c.textW << " pixels wide";
  }
}

// The focused label is underlined along its text, at the bottom of the text's
// line, in its own colour, one design pixel thick at the plan's scale.
TEST(PaintPlan, UnderlinesTheFocusedLabelOnly) {
  struct Case {
    double scale;
    std::string underline;
  };
  for (const Case& c :
       {Case{1.0, "fill 230,519 40x1 rgb 255,0,0"}, Case{1.5, "fill 230,518 40x2 rgb 255,0,0"},
        Case{2.0, "fill 230,518 40x2 rgb 255,0,0"}, Case{0.4, "fill 230,519 40x1 rgb 255,0,0"}}) {
    RecordingCanvas canvas;
    forms::paintPlan(plan({label("Exit", {200, 500, 100, 20}, true), label("Play", {0, 0, 40, 20})},
                          false, false, c.scale),
                     canvas);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"clip 100,50 800x598", "text Exit at 230,500",
                                                      c.underline, "text Play at 0,0", "unclip"}))
        << "scale " << c.scale;
  }
}

}  // namespace
