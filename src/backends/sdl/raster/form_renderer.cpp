/*
 * Paints planned frames onto an SDL surface from images made ahead of time. The constructor starts
 * one task for all fonts and captions and one for each picture not built in at its size. draw()
 * sets the target and passes the renderer to forms::paintPlan() as its canvas, whose overrides do
 * the drawing. They take images through Prepared::get(), so the first to need a result waits for
 * it, and an exception from its task is rethrown there. The tasks refer to the design, which must
 * outlive the renderer.
 */
#include "backends/sdl/raster/form_renderer.h"

#include <cmath>
#include <string>

#include "backends/sdl/raster/picture.h"
#include "backends/sdl/raster/prestretched_pictures.h"
#include "backends/sdl/raster/system_colours.h"
#include "forms/colours.h"
#include "forms/failure.h"
#include "os/posix/font_lookup.h"

namespace sdl_backend {

using os::findFont;
using os::FontMatch;
namespace {

// The default font: a narrow sans-serif face, as dialogs and labels expect.
constexpr const char* kDefaultFontFamily = "Liberation Sans";
constexpr int kDefaultFontPoints = 8;

// The font map's keys and its look-ups both take the size from here, so a label with size 0 is
// stored and found under 8 points.
int fontPoints(const forms::FontDesign& font) {
  return font.points > 0 ? font.points : kDefaultFontPoints;
}

template <typename F>
auto onWorker(F&& work) {
  // launch::async makes the work start now; the default policy could put it off until get(). The
  // future's destructor waits for the work, so dropping a renderer early blocks until its workers
  // finish.
  return std::async(std::launch::async, std::forward<F>(work));
}

}  // namespace

// Finds and opens every label's font (fontconfig's start-up is slow) and
// draws the captions the design gives them, which most labels keep.
FormRenderer::Lettering FormRenderer::prepareLettering(const forms::FormDesign& design,
                                                       double scale) {
  const TtfLibrary& ttf = ttfLibrary();
  Lettering lettering;
  // The scale goes into the DPI and not the point size: at scale 2 an 8-point font opens at twice
  // the design DPI, and its key still says 8.
  const auto dpi = static_cast<unsigned>(std::lround(forms::kDesignDpi * scale));
  for (const auto& control : design.controls) {
    if (control.kind != forms::ControlKind::Label) continue;
    auto key = std::make_pair(std::string(control.font.family), fontPoints(control.font));
    if (lettering.fonts.contains(key)) continue;
    // A named face falls back to a serif one; the default font is sans-serif.
    const FontMatch match =
        control.font.family.empty()
            ? findFont(kDefaultFontFamily, os::kSansSerifFallbacks, control.font.weight)
            : findFont(control.font.family, os::kSerifFallbacks, control.font.weight);
    FontPtr opened(ttf.openFontDpi(match.file.c_str(), key.second, dpi, dpi));
    if (!opened) throw forms::Failure("cannot open font " + match.file + ": " + TTF_GetError());
    lettering.fonts.emplace(std::move(key), std::move(opened));
  }
  // Indexed by control id, so there is an entry for every control; those of other kinds stay
  // empty.
  lettering.captions.resize(design.controls.size());
  for (forms::ControlId id = 0; id < design.controls.size(); ++id) {
    const forms::ControlDesign& control = design.controls[id];
    if (control.kind != forms::ControlKind::Label) continue;
    lettering.captions[id].image =
        drawCaption(lettering, control.font, control.foreColour, control.content);
    // caption() compares this with the planned text to decide whether the image still serves.
    lettering.captions[id].text = control.content;
  }
  return lettering;
}

SurfacePtr FormRenderer::drawCaption(const Lettering& lettering, const forms::FontDesign& design,
                                     forms::ColourValue colour, std::string_view text) {
  // No text means no image: measureText() reports it as 0 × 0 and drawText() skips it.
  if (text.empty()) return nullptr;
  // at() throws std::out_of_range for a family and size that prepareLettering() did not open.
  TTF_Font* font = lettering.fonts.at({std::string(design.family), fontPoints(design)}).get();
  const forms::Rgb rgb = decodeColour(colour);
  // A string_view need not end in a NUL, which SDL_ttf's C string does.
  const std::string nulTerminated(text);
  SurfacePtr image(
      ttfLibrary().renderUtf8Blended(font, nulTerminated.c_str(), {rgb.r, rgb.g, rgb.b, 255}));
  if (!image) throw forms::Failure(std::string("cannot draw text: ") + TTF_GetError());
  return image;
}

FormRenderer::FormRenderer(const forms::FormDesign& design, double scale) : scale_(scale) {
  lettering_ =
      Prepared<Lettering>(onWorker([&design, scale] { return prepareLettering(design, scale); }));
  pictures_.resize(design.controls.size());
  for (forms::ControlId id = 0; id < design.controls.size(); ++id) {
    const forms::ControlDesign& c = design.controls[id];
    if (c.kind != forms::ControlKind::Picture || c.picture.empty()) continue;
    const forms::PixelRect r = forms::pixelRect(c, scale);
    if (SurfacePtr ready = prestretchedPicture(c.picture, r.w, r.h)) {
      pictures_[id] = Prepared<SurfacePtr>(std::move(ready));
      continue;
    }
    // `r` ends with this iteration and is copied; `c` refers to a control inside the design, which
    // stays.
    pictures_[id] =
        Prepared<SurfacePtr>(onWorker([&c, r] { return preparePicture(c.picture, r.w, r.h); }));
  }
  if (!design.background.empty()) {
    // Decoded only when it shows: the first edition's artwork hides it.
    background_ = Prepared<SurfacePtr>(std::async(std::launch::deferred, [&design, scale] {
      // At its own pixel size on a 96 DPI display, grown with the window on a
      // scaled one; never stretched to the window.
      SurfacePtr picture = decodePicture(design.background);
      if (scale == 1.0) return picture;
      // Rounded to the nearest pixel, halves away from zero: 401 wide at scale 1.5 is 601.5 and
      // becomes 602.
      return stretchPicture(picture.get(), static_cast<int>(std::lround(picture->w * scale)),
                            static_cast<int>(std::lround(picture->h * scale)));
    }));
  }
}

void FormRenderer::draw(SDL_Surface* target, const forms::DrawPlan& plan) {
  target_ = target;
  forms::paintPlan(plan, *this);
  target_ = nullptr;
}

void FormRenderer::fill(const forms::PixelRect& area, forms::Rgb colour) {
  SDL_Rect rect{area.x, area.y, area.w, area.h};
  SDL_FillRect(target_, &rect, SDL_MapRGB(target_->format, colour.r, colour.g, colour.b));
}

void FormRenderer::clip(const forms::PixelRect& area) {
  const SDL_Rect rect{area.x, area.y, area.w, area.h};
  // SDL keeps one clip rectangle for each surface, so a second clip() replaces the first and does
  // not nest in it.
  SDL_SetClipRect(target_, &rect);
}

void FormRenderer::unclip() {
  SDL_SetClipRect(target_, nullptr);
}

void FormRenderer::drawBackground(int x, int y) {
  // The first call decodes the picture here, on the drawing thread; a design without a background
  // gives null.
  if (SDL_Surface* background = background_.get().get()) {
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(background, nullptr, target_, &at);
  }
}

void FormRenderer::drawPicture(forms::ControlId id, const forms::PixelRect& rect) {
  if (SDL_Surface* image = pictures_[id].get().get()) {
    // SDL_BlitSurface() takes only the position from this and never scales; the size was settled
    // when the picture was prepared.
    SDL_Rect at{rect.x, rect.y, rect.w, rect.h};
    SDL_BlitSurface(image, nullptr, target_, &at);
  }
}

SDL_Surface* FormRenderer::caption(const forms::PlannedLabel& label) {
  Lettering& lettering = lettering_.get();
  Caption& cached = lettering.captions[label.id];
  if (cached.text != label.text) {
    cached.image = drawCaption(lettering, label.font, label.colour, label.text);
    // Set after drawing: if that throws, the old text still goes with the old image.
    cached.text = label.text;
  }
  return cached.image.get();
}

forms::TextExtent FormRenderer::measureText(const forms::PlannedLabel& label) {
  // Measuring draws the caption, so a drawText() of the same text finds it ready.
  const SDL_Surface* image = caption(label);
  return image ? forms::TextExtent{image->w, image->h} : forms::TextExtent{0, 0};
}

void FormRenderer::drawText(const forms::PlannedLabel& label, int x, int y) {
  if (SDL_Surface* image = caption(label)) {
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(image, nullptr, target_, &at);
  }
}

forms::Rgb FormRenderer::colour(forms::ColourValue value) const {
  return decodeColour(value);
}

}  // namespace sdl_backend
