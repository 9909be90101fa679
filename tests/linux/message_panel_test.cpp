// The message box drawn inside the window: where it shows, and what closes it.
#include "backends/sdl/boxes/message_panel.h"

#include <gtest/gtest.h>

#include "surface_pixels.h"

namespace {

using forms::PixelRect;
using forms::Rgb;
using sdl_backend::MessagePanel;
using sdl_backend::SurfacePtr;
using testing_support::pixelAt;

constexpr Rgb kWindow{10, 200, 30};
constexpr Rgb kCaption{0, 0, 128};
constexpr Rgb kFace{212, 208, 200};

SurfacePtr window(int w, int h) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
  SDL_FillRect(surface.get(), nullptr,
               SDL_MapRGB(surface->format, kWindow.r, kWindow.g, kWindow.b));
  return surface;
}

MessagePanel box(double scale = 1.0) {
  return MessagePanel("DvRemar Config Executable Error", "Couldn't launch dvconfig.exe", scale);
}

int countOf(SDL_Surface* s, const PixelRect& r, Rgb colour) {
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
    SurfacePtr target = window(w, h);
    MessagePanel panel = box(scale);
    panel.draw(target.get(), scale);
    const PixelRect b = panel.box();
    EXPECT_NEAR(b.x + b.w / 2, w / 2, 1);
    EXPECT_NEAR(b.y + b.h / 2, h / 2, 1);
    EXPECT_GE(b.w, 240 * scale);
    EXPECT_LT(b.w, w);
    EXPECT_EQ(countOf(target.get(), b, kWindow), 0) << "the window shows through the box";
    EXPECT_EQ(countOf(target.get(), {0, 0, w, h}, kWindow), w * h - b.w * b.h)
        << "drawn outside the box";
    // A caption bar along the top, holding the title's letters.
    const PixelRect bar{b.x + 2, b.y + 2, b.w - 4, int(18 * scale)};
    EXPECT_GT(countOf(target.get(), bar, kCaption), bar.w * bar.h / 2);
    EXPECT_LT(countOf(target.get(), bar, kCaption), bar.w * bar.h) << "no title";
    const PixelRect ok = panel.okButton();
    EXPECT_TRUE(b.contains(ok.x, ok.y) && b.contains(ok.x + ok.w - 1, ok.y + ok.h - 1));
    EXPECT_NEAR(ok.x + ok.w / 2, w / 2, 1);
    EXPECT_GT(countOf(target.get(), ok, kFace), ok.w * ok.h / 2);
  }
}

TEST(MessagePanel, NeverWiderThanTheWindow) {
  SurfacePtr target = window(300, 200);
  MessagePanel panel("A title", std::string(200, 'W') + "\nand a second line", 1.0);
  panel.draw(target.get(), 1.0);
  EXPECT_GE(panel.box().x, 0);
  EXPECT_LE(panel.box().x + panel.box().w, 300);
}

// OK is a button: pressed and let go on it; the keys a box answers to.
TEST(MessagePanel, ClosesOnOkOrTheKeysABoxAnswers) {
  SurfacePtr target = window(800, 598);
  const auto okCentre = [](const MessagePanel& p) {
    return std::pair{p.okButton().x + p.okButton().w / 2, p.okButton().y + p.okButton().h / 2};
  };
  struct Clicks {
    const char* what;
    bool pressOnOk, releaseOnOk, closes;
  };
  for (const Clicks& c : {Clicks{"on OK", true, true, true},
                          Clicks{"pressed on OK, let go off it", true, false, false},
                          Clicks{"pressed off OK, let go on it", false, true, false},
                          Clicks{"off OK", false, false, false}}) {
    MessagePanel panel = box();
    panel.draw(target.get(), 1.0);
    const auto [x, y] = okCentre(panel);
    panel.press(c.pressOnOk ? x : 5, c.pressOnOk ? y : 5);
    panel.release(c.releaseOnOk ? x : 5, c.releaseOnOk ? y : 5);
    EXPECT_EQ(panel.closed(), c.closes) << c.what;
  }
  for (SDL_Keycode key : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE, SDLK_SPACE, SDLK_a}) {
    MessagePanel panel = box();
    panel.key(key);
    EXPECT_EQ(panel.closed(), key != SDLK_a) << SDL_GetKeyName(key);
  }
}

// Pressed, OK sinks; it is drawn again when let go.
TEST(MessagePanel, OkShowsItIsPressed) {
  SurfacePtr target = window(800, 598);
  MessagePanel panel = box();
  panel.draw(target.get(), 1.0);
  EXPECT_FALSE(panel.changed());
  const PixelRect ok = panel.okButton();
  panel.press(ok.x + 2, ok.y + 2);
  EXPECT_TRUE(panel.changed());
  const int raisedWhite = countOf(target.get(), ok, {255, 255, 255});
  panel.draw(target.get(), 1.0);
  EXPECT_LT(countOf(target.get(), ok, {255, 255, 255}), raisedWhite);
  EXPECT_FALSE(panel.closed());
}

}  // namespace
