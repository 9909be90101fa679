// The launcher's start-up steps in process: artwork, first frame, fonts.
#include <benchmark/benchmark.h>

#include "assets.h"
#include "launcher/o_dark_design.h"
#include "platform/font_lookup.h"
#include "platform/form_renderer.h"
#include "platform/form_state.h"
#include "platform/picture.h"

namespace {

// The first edition's artwork as the window shows it.
constexpr int kArtWidth = 801;
constexpr int kArtHeight = 601;

void prepareArtwork(benchmark::State& state) {
  for (auto _ : state) {
    platform::SurfacePtr art =
        platform::preparePicture(assets::edition1_jpg, kArtWidth, kArtHeight);
    benchmark::DoNotOptimize(art);
  }
}
BENCHMARK(prepareArtwork)->Unit(benchmark::kMillisecond);

// What a decoder without scaled decoding has to do.
void decodeWholeAndStretchArtwork(benchmark::State& state) {
  for (auto _ : state) {
    const platform::SurfacePtr whole = platform::decodePicture(assets::edition1_jpg);
    platform::SurfacePtr art = platform::stretchPicture(whole.get(), kArtWidth, kArtHeight);
    benchmark::DoNotOptimize(art);
  }
}
BENCHMARK(decodeWholeAndStretchArtwork)->Unit(benchmark::kMillisecond);

// A fresh renderer each time: a reused one has its pictures and fonts ready.
void firstFrame(benchmark::State& state) {
  const platform::FormDesign& design = launcher::oDarkDesign();
  const platform::FormState firstEdition(design);
  const platform::SurfacePtr window(
      SDL_CreateRGBSurfaceWithFormat(0, 800, 598, 32, SDL_PIXELFORMAT_RGB888));
  for (auto _ : state) {
    platform::FormRenderer renderer(design, 1.0);
    renderer.draw(window.get(), firstEdition);
  }
}
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The captions' faces: Sylfaen falls back to a serif one, the default is sans-serif.
void fontSetUp(benchmark::State& state, const char* family, const char* fallback, int points) {
  TTF_Init();
  for (auto _ : state) {
    const platform::FontMatch match = platform::findFont(family, fallback);
    const platform::FontPtr font(TTF_OpenFontDPI(match.file.c_str(), points, 96, 96));
    if (!font) {
      state.SkipWithError(TTF_GetError());
      break;
    }
  }
  TTF_Quit();
}
BENCHMARK_CAPTURE(fontSetUp, menu, "Sylfaen", "serif", 12)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fontSetUp, edition, "Liberation Sans", "sans-serif", 8)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
