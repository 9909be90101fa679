#pragma once

#include <string>
#include <string_view>

#include "forms/colours.h"
#include "raster/pixels.h"

// FreeType's handles, without its headers.
struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace text {

struct FreeType;

// A face opened at one size, able to draw captions. A handle: its Fonts owns
// the face, and it is used on that Fonts' thread only.
class Font {
 public:
  // Pixels from the top of a caption to its baseline, and a caption's height
  // (from the face's ascender to its descender).
  int ascent() const { return ascent_; }
  int height() const { return height_; }

  // One line of UTF-8 text in `colour`, anti-aliased: its alpha is the
  // glyphs' coverage. As wide as the glyphs' advances (kerned where the face
  // has kerning) and as high as height(), grown where a glyph's ink reaches
  // beyond that; empty text gives a caption 0 pixels wide.
  raster::PixelBuffer draw(std::string_view utf8, forms::Rgb colour) const;

 private:
  friend class Fonts;
  Font(const FreeType& ft, FT_FaceRec_* face);

  const FreeType* ft_;
  FT_FaceRec_* face_;
  int ascent_ = 0, height_ = 0;
};

// FreeType, loaded on first use on the thread that asks rather than linked
// with the launcher, and a library of its own with the faces it opened.
//
// Threads: one thread at a time uses a Fonts and its Fonts' faces (the
// worker that prepares captions, then whoever takes them from it). Separate
// Fonts share nothing, so two renderers' workers need no lock between them.
class Fonts {
 public:
  // Throws os::MissingLibrary where FreeType cannot be loaded, and Failure
  // where it cannot be started.
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // `file` at `points` on a display of `dpi`, valid while this lives. Throws
  // Failure where the file is no font.
  Font open(const std::string& file, int points, unsigned dpi);

 private:
  const FreeType& ft_;
  FT_LibraryRec_* library_ = nullptr;
};

}  // namespace text
