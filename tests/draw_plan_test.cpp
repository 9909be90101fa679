#include "forms/draw_plan.h"

#include <gtest/gtest.h>

#include <array>

#include "launcher/o_dark_design.h"

namespace {

using namespace launcher::control;
using forms::DrawPlan;
using forms::PixelRect;
using forms::PlannedLabel;
using forms::PlannedPicture;

std::vector<forms::ControlId> order(const DrawPlan& plan) {
  std::vector<forms::ControlId> ids;
  for (const auto& step : plan.steps) {
    std::visit([&](const auto& s) { ids.push_back(s.id); }, step);
  }
  return ids;
}

const PlannedLabel& label(const DrawPlan& plan, forms::ControlId id) {
  for (const auto& step : plan.steps) {
    if (const auto* l = std::get_if<PlannedLabel>(&step); l && l->id == id) return *l;
  }
  throw std::runtime_error("label not in the plan");
}

// The first edition: the stretched artwork covers the window, so neither the
// background picture nor a black fill is needed; the labels are drawn over
// it, back to front.
TEST(DrawPlan, FirstEditionArtworkHidesTheBackground) {
  const auto& design = launcher::oDarkDesign();
  const forms::FormState state(design);
  const DrawPlan plan = forms::planDrawing(design, state, 1.0);
  EXPECT_EQ(plan.width, 800);
  EXPECT_EQ(plan.height, 598);
  EXPECT_FALSE(plan.clear);
  EXPECT_FALSE(plan.background);
  EXPECT_EQ(order(plan),
            (std::vector<forms::ControlId>{Image1, Label3, Label2, Label4, Label1, Label5}));
  const auto& artwork = std::get<PlannedPicture>(plan.steps.front());
  EXPECT_EQ(artwork.rect, (PixelRect{0, 0, 801, 601}));

  const PlannedLabel& play = label(plan, Label1);
  EXPECT_EQ(play.text, "Play Game");
  EXPECT_EQ(play.rect, (PixelRect{24, 440, 153, 25}));
  EXPECT_EQ(play.font.family, "Sylfaen");
  EXPECT_EQ(play.font.points, 12);
  EXPECT_EQ(play.colour, 0x8000000Au);
  const PlannedLabel& edition = label(plan, Label3);
  EXPECT_EQ(edition.text, "DvRemAR 1");
  EXPECT_EQ(edition.font.family, "");
  EXPECT_EQ(edition.colour, 0x00C00000u);
}

// The second edition: the window's own background picture shows, on black,
// with the edition's caption as the state now has it.
TEST(DrawPlan, SecondEditionShowsTheBackgroundPicture) {
  const auto& design = launcher::oDarkDesign();
  forms::FormState state(design);
  state[Image1].visible = false;
  state[Label3].text = "DvRemAR 2 KVA";
  const DrawPlan plan = forms::planDrawing(design, state, 1.0);
  EXPECT_TRUE(plan.clear);
  EXPECT_TRUE(plan.background);
  EXPECT_EQ(order(plan), (std::vector<forms::ControlId>{Label3, Label2, Label4, Label1, Label5}));
  EXPECT_EQ(label(plan, Label3).text, "DvRemAR 2 KVA");
  EXPECT_EQ(label(plan, Label3).rect, (PixelRect{0, 584, 89, 17}));
}

TEST(DrawPlan, GrowsWithTheDisplayScale) {
  const auto& design = launcher::oDarkDesign();
  const forms::FormState state(design);
  const DrawPlan plan = forms::planDrawing(design, state, 2.0);
  EXPECT_EQ(plan.width, 1600);
  EXPECT_EQ(plan.height, 1196);
  EXPECT_EQ(plan.scale, 2.0);
  EXPECT_EQ(std::get<PlannedPicture>(plan.steps.front()).rect, (PixelRect{0, 0, 1602, 1202}));
  EXPECT_EQ(label(plan, Label1).rect, (PixelRect{48, 880, 306, 50}));
}

// In a window larger than the form (a fullscreen one) the form is placed in
// it: everything moves with it, and the window around it is black even where
// the artwork covers the form.
TEST(DrawPlan, PlacedInALargerWindow) {
  const auto& design = launcher::oDarkDesign();
  const forms::FormState state(design);
  const DrawPlan plan = forms::planDrawing(design, state, forms::Placement{1.6, 0, 33}, 1280, 1024);
  EXPECT_EQ(plan.width, 1280);
  EXPECT_EQ(plan.height, 1024);
  EXPECT_EQ(plan.form, (PixelRect{0, 33, 1280, 957}));
  EXPECT_TRUE(plan.clear);
  EXPECT_FALSE(plan.background);
  EXPECT_EQ(std::get<PlannedPicture>(plan.steps.front()).rect, (PixelRect{0, 33, 1282, 962}));
  EXPECT_EQ(label(plan, Label1).rect, (PixelRect{38, 737, 245, 40}));
}

// Hidden controls, empty captions and controls that never show are left out,
// and so is whatever lies behind a picture that covers the window.
TEST(DrawPlan, LeavesOutWhatCannotShow) {
  using forms::ControlKind;
  static const unsigned char jpeg[] = {0xFF, 0xD8};
  const std::array<forms::ControlDesign, 6> controls{{
      {"front", ControlKind::Label, 0, 0, 150, 150, true, "front", {}, {}, 0, 0},
      {"blank", ControlKind::Label, 0, 0, 150, 150, true, "", {}, {}, 0, 1},
      {"hidden", ControlKind::Label, 0, 0, 150, 150, false, "hidden", {}, {}, 0, 2},
      {"field", ControlKind::TextField, 0, 0, 150, 150, true, "text", {}, {}, 0, 3},
      {"cover", ControlKind::Picture, 0, 0, 1500, 1500, true, "", jpeg, {}, 0, -1},
      {"behind", ControlKind::Label, 0, 0, 150, 150, true, "behind", {}, {}, 0, 4},
  }};
  const forms::FormDesign design{"form", "", 1500, 1500, jpeg, {}, controls};
  forms::FormState state(design);
  DrawPlan plan = forms::planDrawing(design, state, 1.0);
  EXPECT_EQ(order(plan), (std::vector<forms::ControlId>{4, 0}));
  EXPECT_FALSE(plan.background);

  state[4].visible = false;
  plan = forms::planDrawing(design, state, 1.0);
  EXPECT_EQ(order(plan), (std::vector<forms::ControlId>{5, 0}));
  EXPECT_TRUE(plan.background);
  EXPECT_TRUE(plan.clear);
}

}  // namespace
