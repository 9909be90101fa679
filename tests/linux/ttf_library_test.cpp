// SDL_ttf through the launcher's loader, from several threads at once.
#include "backends/sdl/text/ttf_library.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <string>

#include "backends/sdl/sdl_handles.h"
#include "os/posix/font_lookup.h"

namespace {

// A scaled display, or a Wayland output that changes, builds a second
// renderer whose worker opens fonts and draws captions while the first
// renderer's worker may still be doing the same: all of SDL_ttf's fonts share
// one FreeType library.
TEST(TtfLibrary, TwoThreadsOpenFontsAndDrawCaptionsAtOnce) {
  const os::FontMatch faces[] = {os::findFont("Liberation Sans", os::kSansSerifFallbacks),
                                 os::findFont("Sylfaen", os::kSerifFallbacks)};
  constexpr int kRounds = 100;
  std::latch start(2);
  auto work = [&start](const std::string& file, unsigned dpi) {
    start.arrive_and_wait();
    const sdl_backend::TtfLibrary& ttf = sdl_backend::ttfLibrary();
    int drawn = 0;
    for (int i = 0; i < kRounds; ++i) {
      const sdl_backend::FontPtr font(ttf.openFontDpi(file.c_str(), 8 + i % 8, dpi, dpi));
      if (!font) continue;
      const sdl_backend::SurfacePtr caption(
          ttf.renderUtf8Blended(font.get(), "Configure Game", {255, 255, 255, 255}));
      drawn += caption && caption->w > 0 && caption->h > 0;
    }
    return drawn;
  };
  auto first = std::async(std::launch::async, work, faces[0].file, 96u);
  auto second = std::async(std::launch::async, work, faces[1].file, 192u);
  EXPECT_EQ(first.get(), kRounds) << faces[0].file;
  EXPECT_EQ(second.get(), kRounds) << faces[1].file;
}

}  // namespace
