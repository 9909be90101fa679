/*
 * Opens font files with a FreeType library found at run time, and turns UTF-8 text into caption
 * images. FreeType's functions are reached through a table of pointers filled on first use, and
 * constructing Fonts throws if that failed. Fonts owns the FreeType library and opens faces in it;
 * a Font draws with one such face, so it must not be used once its Fonts is gone. Captions carry
 * coverage in their alpha, ready for raster::blend().
 */
#include "text/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "forms/failure.h"
#include "os/posix/loaded_library.h"
#include "os/posix/missing_library.h"
#include "text/utf8.h"

namespace text {

// The types come from FreeType's own header, so each pointer keeps the signature of the function
// it stands for.
struct FreeType {
  decltype(&::FT_Init_FreeType) initFreeType;
  decltype(&::FT_Done_FreeType) doneFreeType;
  decltype(&::FT_New_Face) newFace;
  decltype(&::FT_Set_Char_Size) setCharSize;
  decltype(&::FT_Get_Char_Index) getCharIndex;
  decltype(&::FT_Get_Kerning) getKerning;
  decltype(&::FT_Load_Glyph) loadGlyph;
  decltype(&::FT_Render_Glyph) renderGlyph;
  std::string problem;  // empty: loaded
};

namespace {

FreeType load() {
  FreeType ft{};
  os::LoadedLibrary found("libfreetype.so.6", "FreeType");
  found.find("FT_Init_FreeType", ft.initFreeType);
  found.find("FT_Done_FreeType", ft.doneFreeType);
  found.find("FT_New_Face", ft.newFace);
  found.find("FT_Set_Char_Size", ft.setCharSize);
  found.find("FT_Get_Char_Index", ft.getCharIndex);
  found.find("FT_Get_Kerning", ft.getKerning);
  found.find("FT_Load_Glyph", ft.loadGlyph);
  found.find("FT_Render_Glyph", ft.renderGlyph);
  ft.problem = found.problem();
  return ft;
}

// The table is loaded once per process, and the language makes that first load safe when several
// threads arrive together. A failure is remembered in problem, so each later call throws again
// without another attempt to load.
const FreeType& freeType() {
  static const FreeType ft = load();
  if (!ft.problem.empty()) {
    throw os::MissingLibrary(ft.problem, "FreeType", "draws the text of its labels",
                             {"libfreetype6", "freetype", "freetype2"});
  }
  return ft;
}

// FreeType's FT_MulFix: a × b / 65536, rounded half away from zero.
FT_Long mulFix(FT_Long a, FT_Long b) {
  const long long product = static_cast<long long>(a) * b;
  // Rounds the magnitude and restores the sign afterwards: 3 × 0x8000 is 1.5 and gives 2, and -3 ×
  // 0x8000 gives -2.
  const long long magnitude = ((product < 0 ? -product : product) + 0x8000) >> 16;
  return static_cast<FT_Long>(product < 0 ? -magnitude : magnitude);
}

// FreeType's 26.6 positions hold 64 units to a pixel. The shift rounds down for negative values
// too: -1 gives pixel -1, not 0.
int floorPixels(FT_Pos v) {
  return static_cast<int>(v >> 6);
}
int ceilPixels(FT_Pos v) {
  // 64 units give 1 pixel, 65 give 2.
  return static_cast<int>((v + 63) >> 6);
}

// A glyph drawn, where it goes: its bitmap's top left from the caption's
// origin on the baseline.
struct Placed {
  int left, top;
  int w, h, pitch;
  std::vector<unsigned char> coverage;
};

}  // namespace

Fonts::Fonts() : ft_(freeType()) {
  if (const FT_Error error = ft_.initFreeType(&library_)) {
    throw forms::Failure("cannot start FreeType: error " + std::to_string(error));
  }
}

Fonts::~Fonts() {
  ft_.doneFreeType(library_);  // with every face it opened
}

Font Fonts::open(const std::string& file, int points, unsigned dpi) {
  FT_Face face = nullptr;
  if (const FT_Error error = ft_.newFace(library_, file.c_str(), 0, &face)) {
    throw forms::Failure("cannot open font " + file + ": FreeType error " + std::to_string(error));
  }
  // The size is in 64ths of a point, and a width of 0 means the same as the height. 12 points at
  // 96 dpi come to 16 pixels per em.
  if (const FT_Error error = ft_.setCharSize(face, 0, points * 64, dpi, dpi)) {
    throw forms::Failure("cannot size font " + file + ": FreeType error " + std::to_string(error));
  }
  return Font(ft_, face);
}

Font::Font(const FreeType& ft, FT_FaceRec_* face) : ft_(&ft), face_(face) {
  const FT_Size_Metrics& metrics = face->size->metrics;
  if (FT_IS_SCALABLE(face)) {
    // Scaled from the face's design units in one step, so that rounding the
    // ascender and the descender apart adds no pixel to a line.
    const FT_Long scale = metrics.y_scale;
    ascent_ = ceilPixels(mulFix(face->ascender, scale));
    // With an ascender of 14.2 pixels and a descender of -3.3, this gives 17.5 rounded up to 18;
    // rounding each apart would give 15 + 4 = 19.
    height_ = ceilPixels(mulFix(face->ascender - face->descender, scale));
  } else {
    ascent_ = ceilPixels(metrics.ascender);
    height_ = ceilPixels(metrics.ascender - metrics.descender);
  }
}

// Works in two passes, because the image's size and origin are known only once all glyphs are
// placed: the first renders each glyph and gathers the extent of the ink, the second writes the
// coverage into the caption.
raster::PixelBuffer Font::draw(std::string_view utf8, forms::Rgb colour) const {
  const bool kerned = FT_HAS_KERNING(face_);
  std::vector<Placed> glyphs;
  FT_Pos pen = 0;  // 26.6
  FT_UInt previous = 0;
  // Starting from the line's own height keeps captions at least that tall, however little ink they
  // have.
  int inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = height_;
  for (const char32_t c : decodeUtf8(utf8)) {
    const FT_UInt index = ft_->getCharIndex(face_, c);
    // Index 0 is the font's missing glyph, which takes no part in kerning.
    if (kerned && previous != 0 && index != 0) {
      FT_Vector kerning{};
      // Unrounded, as text shapers kern: rounding each pair would add up.
      if (ft_->getKerning(face_, previous, index, FT_KERNING_UNFITTED, &kerning) == 0) {
        pen += kerning.x;
      }
    }
    previous = index;
    // A glyph that fails to load or render is left out, and the pen does not move for it.
    if (ft_->loadGlyph(face_, index, FT_LOAD_DEFAULT) != 0) continue;
    const FT_GlyphSlot slot = face_->glyph;
    if (ft_->renderGlyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bitmap = slot->bitmap;
    Placed placed{floorPixels(pen) + slot->bitmap_left,
                  ascent_ - slot->bitmap_top,
                  static_cast<int>(bitmap.width),
                  static_cast<int>(bitmap.rows),
                  std::abs(bitmap.pitch),
                  {}};
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && placed.w > 0 && placed.h > 0) {
      const unsigned char* top =
          bitmap.pitch < 0 ? bitmap.buffer - (placed.h - 1) * bitmap.pitch : bitmap.buffer;
      // The face has a single glyph slot, which the next load overwrites, so the coverage has to
      // be copied out now.
      placed.coverage.assign(top, top + static_cast<std::size_t>(placed.pitch) * placed.h);
      inkLeft = std::min(inkLeft, placed.left);
      inkRight = std::max(inkRight, placed.left + placed.w);
      inkTop = std::min(inkTop, placed.top);
      inkBottom = std::max(inkBottom, placed.top + placed.h);
      glyphs.push_back(std::move(placed));
    }
    // Glyphs without ink, such as a space, still advance the pen.
    pen += slot->advance.x;
  }
  // Ink left of the origin or above the ascender moves the caption's origin.
  const int originX = -inkLeft, originY = -inkTop;
  // The pen's whole pixels: a kerned line's fraction is no column of its own.
  const int w = std::max(inkRight, floorPixels(pen)) + originX;
  // Empty text gives width 0, so the caption counts as empty() though it keeps its height.
  raster::PixelBuffer caption(utf8.empty() ? 0 : w, inkBottom + originY);
  const std::uint32_t rgb = raster::opaque(colour) & 0x00FFFFFFu;
  for (const Placed& g : glyphs) {
    for (int y = 0; y < g.h; ++y) {
      std::uint32_t* out = caption.row(originY + g.top + y) + originX + g.left;
      const unsigned char* in = g.coverage.data() + static_cast<std::ptrdiff_t>(y) * g.pitch;
      for (int x = 0; x < g.w; ++x) {
        // Overlapping glyphs (kerned pairs) keep the stronger coverage.
        const std::uint32_t alpha = std::max<std::uint32_t>(out[x] >> 24, in[x]);
        // The colour is stored at full strength, not multiplied by alpha, since blending does that
        // multiplication itself.
        out[x] = alpha == 0 ? 0 : alpha << 24 | rgb;
      }
    }
  }
  return caption;
}

}  // namespace text
