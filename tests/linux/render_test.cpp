// Draws the real window in memory, as the shells draw it, and reads it back.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "assets.h"
#include "backends/offscreen/offscreen_runtime.h"
#include "backends/sdl/sdl_handles.h"
#include "forms/geometry.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"
#include "surface_pixels.h"
#include "temp_dir.h"

namespace {

using namespace launcher::control;
using forms::Rgb;
using testing_support::colourDistance;
using testing_support::pixelAt;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

constexpr int kWidth = 800;
constexpr int kHeight = 598;
constexpr Rgb kMenuColour{212, 208, 200};
constexpr Rgb kEditionBlue{0, 0, 192};

sdl::SurfacePtr decodeAsset(std::span<const unsigned char> bytes) {
  sdl::SurfacePtr raw(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1));
  return sdl::SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGB888, 0));
}

// The launcher's window, started in a game folder with or without the first game.
class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

  void startLauncher(bool firstGameInstalled) {
    form_.reset();
    runtime_.reset();
    std::filesystem::remove(game_ / "dvremar.exe");
    if (firstGameInstalled) game_.write("dvremar.exe", "MZ");
    WorkingDirectory cwd(game_.path());
    runtime_ = std::make_unique<offscreen::OffscreenRuntime>(launcher::oDarkDesign(), 1.0);
    form_ = std::make_unique<launcher::oDark>(runtime_->host());
    runtime_->start(*form_);
    window_ = frameSurface();
    ASSERT_NE(window_, nullptr);
  }

  // The frame last drawn, as an SDL surface to read pixels from.
  SDL_Surface* frameSurface() {
    const raster::PixelBuffer& frame = runtime_->frame();
    surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.row(0)),
                                                      frame.w(), frame.h(), 32, frame.w() * 4,
                                                      SDL_PIXELFORMAT_RGB888));
    return surface_.get();
  }

  // Fraction of pixels in a rectangle that match `expected` within `tolerance`.
  template <typename Expected>
  double matching(const forms::PixelRect& r, Expected expected, int tolerance = 24) {
    int match = 0;
    for (int y = r.y; y < std::min(r.y + r.h, kHeight); ++y)
      for (int x = r.x; x < std::min(r.x + r.w, kWidth); ++x)
        match += colourDistance(pixelAt(window_, x, y), expected(x, y)) <= tolerance;
    return double(match) / (r.w * std::min(r.h, kHeight - r.y));
  }

  forms::PixelRect rectOf(forms::ControlId id) {
    return forms::pixelRect(launcher::oDarkDesign().controls[id], 1.0);
  }

  TempDir game_;
  std::unique_ptr<offscreen::OffscreenRuntime> runtime_;
  std::unique_ptr<launcher::oDark> form_;
  sdl::SurfacePtr surface_;
  SDL_Surface* window_ = nullptr;
};

TEST_F(RenderTest, WindowHasTheDesignedClientSize) {
  startLauncher(true);
  EXPECT_EQ(window_->w, kWidth);
  EXPECT_EQ(window_->h, kHeight);
}

TEST_F(RenderTest, FirstEditionArtIsStretchedOverTheWholeWindow) {
  startLauncher(true);
  auto art = decodeAsset(assets::edition1_jpg);
  // Each window pixel shows the art at the same relative place: squeezed, not cropped.
  auto stretched = [&](int x, int y) {
    return pixelAt(art.get(), x * art->w / 801, y * art->h / 601);
  };
  const forms::PixelRect aboveMenu{0, 0, kWidth, 430};
  const forms::PixelRect rightOfMenu{200, 430, kWidth - 200, kHeight - 430};
  EXPECT_GT(matching(aboveMenu, stretched, 60), 0.9);
  EXPECT_GT(matching(rightOfMenu, stretched, 60), 0.9);
}

TEST_F(RenderTest, SecondEditionShowsBackgroundTopLeftUnscaled) {
  startLauncher(false);
  auto background = decodeAsset(assets::edition2_jpg);
  auto unscaled = [&](int x, int y) { return pixelAt(background.get(), x, y); };
  EXPECT_GT(matching({0, 0, kWidth, 430}, unscaled, 6), 0.99);
  EXPECT_GT(matching({200, 430, kWidth - 200, kHeight - 430}, unscaled, 6), 0.99);
}

TEST_F(RenderTest, MenuLabelsDrawOnlyTheirLettersOverTheArt) {
  for (bool first : {true, false}) {
    SCOPED_TRACE(first ? "first edition" : "second edition");
    startLauncher(first);
    auto background = decodeAsset(first ? assets::edition1_jpg : assets::edition2_jpg);
    auto art = [&](int x, int y) {
      return first ? pixelAt(background.get(), x * background->w / 801, y * background->h / 601)
                   : pixelAt(background.get(), x, y);
    };
    for (auto label : {Label1, Label2, Label4, Label5}) {
      SCOPED_TRACE(launcher::oDarkDesign().controls[label].name);
      const auto r = rectOf(label);
      EXPECT_GT(matching(r, art, 60), 0.5) << "label rectangle filled";
      EXPECT_GT(matching(r, [](int, int) { return kMenuColour; }), 0.02) << "no caption";
    }
  }
}

TEST_F(RenderTest, EditionCaptionSitsInTheBottomLeftCutByTheEdge) {
  startLauncher(false);
  const auto r = rectOf(Label3);
  EXPECT_GT(r.y + r.h, kHeight);  // the label reaches below the client area
  EXPECT_GT(matching(
                r, [](int, int) { return kEditionBlue; }, 90),
            0.02);
  EXPECT_EQ(runtime_->host().state()[Label3].text, "DvRemAR 2 KVA");
}

// A window manager's fullscreen or a kiosk compositor gives the window a size
// it did not ask for: the form shows fitted to it, centred, black around it,
// and as designed again once the window has its own size back.
TEST_F(RenderTest, AWindowGivenAnotherSizeShowsTheFormFittedAndCentred) {
  startLauncher(true);
  auto resize = [&](int w, int h) {
    runtime_->resize(w, h);
    return frameSurface();
  };
  auto art = decodeAsset(assets::edition1_jpg);
  SDL_Surface* window = resize(1280, 1024);  // 1.6 times: 1280x957 from y = 33
  ASSERT_EQ(window->w, 1280);
  ASSERT_EQ(window->h, 1024);
  auto count = [&](const forms::PixelRect& r, auto expected, int tolerance) {
    int match = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        match += colourDistance(pixelAt(window, x, y), expected(x, y)) <= tolerance;
    return double(match) / (r.w * r.h);
  };
  constexpr auto black = [](int, int) { return Rgb{0, 0, 0}; };
  EXPECT_EQ(count({0, 0, 1280, 33}, black, 0), 1.0) << "band above";
  EXPECT_EQ(count({0, 990, 1280, 34}, black, 0), 1.0) << "band below";
  auto fitted = [&](int x, int y) {
    return pixelAt(art.get(), int(x / 1.6) * art->w / 801, int((y - 33) / 1.6) * art->h / 601);
  };
  EXPECT_GT(count({0, 33, 1280, 650}, fitted, 60), 0.9) << "the artwork, fitted";
  const auto play = forms::pixelRect(launcher::oDarkDesign().controls[Label1], 1.6);
  EXPECT_GT(count(
                {play.x, play.y + 33, play.w, play.h}, [](int, int) { return kMenuColour; }, 24),
            0.02)
      << "Play Game, fitted";

  window_ = resize(kWidth, kHeight);
  ASSERT_EQ(window_->w, kWidth);
  auto stretched = [&](int x, int y) {
    return pixelAt(art.get(), x * art->w / 801, y * art->h / 601);
  };
  EXPECT_GT(matching({0, 0, kWidth, 430}, stretched, 60), 0.9) << "as designed again";
}

}  // namespace
