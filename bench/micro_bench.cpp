// The launcher's start-up steps in process: artwork, first frame, fonts.
#include <benchmark/benchmark.h>

#include "assets.h"
#include "backends/sdl/raster/form_renderer.h"
#include "backends/sdl/raster/picture.h"
#include "backends/sdl/sdl_handles.h"
#include "backends/sdl/text/ttf_library.h"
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
    sdl_backend::SurfacePtr art =
        sdl_backend::preparePicture(assets::edition1_jpg, kArtWidth, kArtHeight);
    benchmark::DoNotOptimize(art);
  }
}
BENCHMARK(prepareArtwork)->Unit(benchmark::kMillisecond);

// What a decoder without scaled decoding has to do.
void decodeWholeAndStretchArtwork(benchmark::State& state) {
  for (auto _ : state) {
    const sdl_backend::SurfacePtr whole = sdl_backend::decodePicture(assets::edition1_jpg);
    sdl_backend::SurfacePtr art = sdl_backend::stretchPicture(whole.get(), kArtWidth, kArtHeight);
    benchmark::DoNotOptimize(art);
  }
}
BENCHMARK(decodeWholeAndStretchArtwork)->Unit(benchmark::kMillisecond);

// A fresh renderer each time: a reused one has its pictures and fonts ready.
void firstFrame(benchmark::State& state) {
  const forms::FormDesign& design = launcher::oDarkDesign();
  const forms::FormState firstEdition(design);
  const forms::DrawPlan plan = forms::planDrawing(design, firstEdition, 1.0);
  const sdl_backend::SurfacePtr window(
      SDL_CreateRGBSurfaceWithFormat(0, 800, 598, 32, SDL_PIXELFORMAT_RGB888));
  for (auto _ : state) {
    sdl_backend::FormRenderer renderer(design, 1.0);
    renderer.draw(window.get(), plan);
  }
}
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The captions' faces: Sylfaen falls back to a serif one, the default is sans-serif.
void fontSetUp(benchmark::State& state, const char* family, os::FontFallbacks fallbacks,
               int points) {
  const sdl_backend::TtfLibrary& ttf = sdl_backend::ttfLibrary();
  for (auto _ : state) {
    const os::FontMatch match = os::findFont(family, fallbacks);
    const sdl_backend::FontPtr font(ttf.openFontDpi(match.file.c_str(), points, 96, 96));
    if (!font) {
      state.SkipWithError(TTF_GetError());
      break;
    }
  }
}
BENCHMARK_CAPTURE(fontSetUp, menu, "Sylfaen", os::kSerifFallbacks, 12)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fontSetUp, edition, "Liberation Sans", os::kSansSerifFallbacks, 8)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
