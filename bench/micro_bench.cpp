// The launcher's start-up steps in process: artwork, first frame, fonts; and
// a frame converted for a 16-bit display and put into a window.
#include <benchmark/benchmark.h>

#include "assets.h"
#include "backends/x11/frame_put.h"
#include "forms/draw_plan.h"
#include "forms/form_state.h"
#include "launcher/o_dark_design.h"
#include "os/posix/font_lookup.h"
#include "raster/form_renderer.h"
#include "raster/picture.h"
#include "raster/pixel_format.h"
#include "text/fonts.h"

namespace {

// The first edition's artwork as the window shows it.
constexpr int kArtWidth = 801;
constexpr int kArtHeight = 601;

void prepareArtwork(benchmark::State& state) {
  for (auto _ : state) {
    raster::PixelBuffer art = raster::preparePicture(assets::edition1_jpg, kArtWidth, kArtHeight);
    benchmark::DoNotOptimize(art);
  }
}
BENCHMARK(prepareArtwork)->Unit(benchmark::kMillisecond);

// What a decoder without scaled decoding has to do.
void decodeWholeAndStretchArtwork(benchmark::State& state) {
  for (auto _ : state) {
    const raster::PixelBuffer whole = raster::decodePicture(assets::edition1_jpg);
    raster::PixelBuffer art = raster::stretchPicture(whole, kArtWidth, kArtHeight);
    benchmark::DoNotOptimize(art);
  }
}
BENCHMARK(decodeWholeAndStretchArtwork)->Unit(benchmark::kMillisecond);

// A fresh renderer each time: a reused one has its pictures and fonts ready.
void firstFrame(benchmark::State& state) {
  const forms::FormDesign& design = launcher::oDarkDesign();
  const forms::FormState firstEdition(design);
  const forms::DrawPlan plan = forms::planDrawing(design, firstEdition, 1.0);
  raster::PixelBuffer window(800, 598);
  for (auto _ : state) {
    raster::FormRenderer renderer(design, 1.0);
    renderer.draw(window.view(), plan);
  }
}
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The captions' faces: Sylfaen falls back to a serif one, the default is sans-serif.
void fontSetUp(benchmark::State& state, const char* family, os::FontFallbacks fallbacks,
               int points) {
  text::Fonts fonts;
  for (auto _ : state) {
    const os::FontMatch match = os::findFont(family, fallbacks);
    benchmark::DoNotOptimize(fonts.open(match.file, points, 96));
  }
}
BENCHMARK_CAPTURE(fontSetUp, menu, "Sylfaen", os::kSerifFallbacks, 12)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fontSetUp, edition, "Liberation Sans", os::kSansSerifFallbacks, 8)
    ->Unit(benchmark::kMicrosecond);

// The window's frame, row by row, into a 16-bit 5-6-5 visual's format.
void convertFrameTo565(benchmark::State& state) {
  constexpr int kW = 800, kH = 598;
  std::vector<std::uint32_t> frame(std::size_t(kW) * kH);
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = 0xFF000000u | std::uint32_t(i * 2654435761u);
  std::vector<unsigned char> converted(std::size_t(kW) * kH * 2);
  const raster::PixelFormat format{0xf800, 0x07e0, 0x001f, 16, false};
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) {
      raster::convertRow(&frame[std::size_t(y) * kW], &converted[std::size_t(y) * kW * 2], kW,
                         format);
    }
    benchmark::DoNotOptimize(converted.data());
  }
}
BENCHMARK(convertFrameTo565)->Unit(benchmark::kMicrosecond);

// The window's frame put into a window of $DISPLAY's default visual, through
// MIT-SHM where the server offers it, until the server has read it.
void putFrame(benchmark::State& state) {
  constexpr int kW = 800, kH = 598;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    state.SkipWithError("no display");
    return;
  }
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kW, kH, 0, 0, 0);
  XMapWindow(display, window);
  {
    x11_shell::FramePut put(display, window, DefaultVisual(display, screen),
                            DefaultDepth(display, screen));
    std::uint32_t* canvas = put.canvas(kW, kH);
    for (int i = 0; i < kW * kH; ++i) canvas[i] = 0xFF000000u | std::uint32_t(i * 2654435761u);
    for (auto _ : state) put.put();
    state.SetLabel(std::to_string(DefaultDepth(display, screen)) + " bits" +
                   (put.sharedMemory() ? ", MIT-SHM" : ", XPutImage"));
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}
BENCHMARK(putFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
