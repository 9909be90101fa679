/*
 * Embeds an already stretched picture in the executable and hands it out when asked for the same
 * JPEG at the same size. The assembler block places the file's bytes between two symbols; the
 * lookup pairs them with their source and dimensions. A match is returned as a borrowing buffer,
 * without copying, and anything else as an empty one.
 */
#include "raster/prestretched_pictures.h"

#include <algorithm>
#include <cstddef>

#include "assets.h"
#include "raster/picture.h"

// stretch_picture's output, XRGB rows without padding; its path and size
// come from the build.
asm(".pushsection .rodata.launcher_edition1_stretched, \"a\"\n"
    ".balign 64\n"
    ".globl launcher_edition1_stretched\n"
    ".hidden launcher_edition1_stretched\n"
    "launcher_edition1_stretched:\n"
    ".incbin \"" EDITION1_STRETCHED_FILE
    "\"\n"
    ".globl launcher_edition1_stretched_end\n"
    ".hidden launcher_edition1_stretched_end\n"
    "launcher_edition1_stretched_end:\n"
    ".popsection\n");

extern "C" {
extern const unsigned char launcher_edition1_stretched[];
extern const unsigned char launcher_edition1_stretched_end[];
}

namespace raster {
namespace {

struct Prestretched {
  std::span<const unsigned char> source;  // the JPEG they were made from
  int w, h;
  std::span<const unsigned char> pixels;
};

bool sameBytes(std::span<const unsigned char> a, std::span<const unsigned char> b) {
  // Equal addresses settle it at once, which spares reading the whole JPEG when the caller passes
  // the embedded asset itself.
  return a.size() == b.size() && (a.data() == b.data() || std::ranges::equal(a, b));
}

}  // namespace

PixelBuffer prestretchedPicture(std::span<const unsigned char> encoded, int w, int h) {
  const Prestretched built[] = {
      {assets::edition1_jpg,
       EDITION1_STRETCHED_WIDTH,
       EDITION1_STRETCHED_HEIGHT,
       {launcher_edition1_stretched, launcher_edition1_stretched_end}},
  };
  for (const Prestretched& p : built) {
    const int pitch = p.w * 4;
    if (p.w != w || p.h != h || !sameBytes(p.source, encoded)) continue;
    // At 4 bytes a pixel the data must be exactly w * h * 4 bytes long, or the borrowed rows would
    // not match what was embedded.
    if (p.pixels.size() != static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h)) continue;
    // Aligned for words by the section's .balign.
    return PixelBuffer::borrowing(reinterpret_cast<const std::uint32_t*>(p.pixels.data()), w, h);
  }
  return {};
}

}  // namespace raster
