// The launcher's start-up steps in process: artwork, first frame, fonts.
#include <benchmark/benchmark.h>

#include "assets.h"
#include "raster/form_renderer.h"
#include "raster/picture.h"
#include "text/fonts.h"
#include "forms/draw_plan.h"
#include "forms/form_state.h"
#include "launcher/o_dark_design.h"
#include "os/posix/font_lookup.h"

namespace {

// The first edition's artwork as the window shows it.
constexpr int kArtWidth = 801;
constexpr int kArtHeight = 601;

void prepareArtwork(benchmark::State& state) {
  for (auto _ : state) {
    raster::PixelBuffer art =
        raster::preparePicture(assets::edition1_jpg, kArtWidth, kArtHeight);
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

}  // namespace
