#include "backends/sdl/form_renderer.h"

#include <string>

#include "backends/sdl/picture.h"
#include "backends/sdl/prestretched_pictures.h"
#include "backends/sdl/system_colours.h"
#include "forms/failure.h"
#include "os/posix/font_lookup.h"

namespace sdl_backend {

using os::findFont;
using os::FontMatch;
namespace {

// The default font: a narrow sans-serif face, as dialogs and labels expect.
constexpr const char* kDefaultFontFamily = "Liberation Sans";
constexpr int kDefaultFontPoints = 8;

int fontPoints(const FontDesign& font) {
  return font.points > 0 ? font.points : kDefaultFontPoints;
}

template <typename F>
auto onWorker(F&& work) {
  return std::async(std::launch::async, std::forward<F>(work));
}

}  // namespace

// Finds and opens every label's font (fontconfig's start-up is slow) and
// draws the captions the design gives them, which most labels keep.
FormRenderer::Lettering FormRenderer::prepareLettering(const FormDesign& design, double scale) {
  const TtfLibrary& ttf = ttfLibrary();
  Lettering lettering;
  const auto dpi = static_cast<unsigned>(std::lround(kDesignDpi * scale));
  for (const auto& control : design.controls) {
    if (control.kind != ControlKind::Label) continue;
    auto key = std::make_pair(std::string(control.font.family), fontPoints(control.font));
    if (lettering.fonts.contains(key)) continue;
    // A named face falls back to a serif one; the default font is sans-serif.
    const FontMatch match = control.font.family.empty()
                                ? findFont(kDefaultFontFamily, "sans-serif", control.font.weight)
                                : findFont(control.font.family, "serif", control.font.weight);
    FontPtr opened(ttf.openFontDpi(match.file.c_str(), key.second, dpi, dpi));
    if (!opened) throw Failure("cannot open font " + match.file + ": " + TTF_GetError());
    lettering.fonts.emplace(std::move(key), std::move(opened));
  }
  lettering.captions.resize(design.controls.size());
  for (ControlId id = 0; id < design.controls.size(); ++id) {
    const ControlDesign& control = design.controls[id];
    if (control.kind != ControlKind::Label) continue;
    std::string text(control.content);
    lettering.captions[id].image = drawCaption(lettering, control, text);
    lettering.captions[id].text = std::move(text);
  }
  return lettering;
}

SurfacePtr FormRenderer::drawCaption(const Lettering& lettering, const ControlDesign& control,
                                     const std::string& text) {
  if (text.empty()) return nullptr;
  TTF_Font* font =
      lettering.fonts.at({std::string(control.font.family), fontPoints(control.font)}).get();
  const Rgb rgb = decodeColour(control.foreColour);
  SurfacePtr image(ttfLibrary().renderUtf8Blended(font, text.c_str(), {rgb.r, rgb.g, rgb.b, 255}));
  if (!image) throw Failure(std::string("cannot draw text: ") + TTF_GetError());
  return image;
}

FormRenderer::FormRenderer(const FormDesign& design, double scale)
    : design_(design), scale_(scale) {
  lettering_ =
      Prepared<Lettering>(onWorker([&design, scale] { return prepareLettering(design, scale); }));
  pictures_.resize(design.controls.size());
  for (ControlId id = 0; id < design.controls.size(); ++id) {
    const ControlDesign& c = design.controls[id];
    if (c.kind != ControlKind::Picture || c.picture.empty()) continue;
    const PixelRect r = pixelRect(c, scale);
    if (SurfacePtr ready = prestretchedPicture(c.picture, r.w, r.h)) {
      pictures_[id] = Prepared<SurfacePtr>(std::move(ready));
      continue;
    }
    pictures_[id] =
        Prepared<SurfacePtr>(onWorker([&c, r] { return preparePicture(c.picture, r.w, r.h); }));
  }
  if (!design.background.empty()) {
    // Decoded only when it will show: the first-edition art hides it.
    background_ = Prepared<SurfacePtr>(std::async(std::launch::deferred, [&design, scale] {
      // At its own pixel size on a 96 DPI display, grown with the window on a
      // scaled one; never stretched to the window.
      SurfacePtr picture = decodePicture(design.background);
      if (scale == 1.0) return picture;
      return stretchPicture(picture.get(), static_cast<int>(std::lround(picture->w * scale)),
                            static_cast<int>(std::lround(picture->h * scale)));
    }));
  }
}

bool FormRenderer::coveredByPicture(const SDL_Surface* target, const FormState& state) const {
  for (ControlId id = 0; id < design_.controls.size(); ++id) {
    const ControlDesign& c = design_.controls[id];
    if (c.kind != ControlKind::Picture || c.picture.empty() || !state[id].visible) continue;
    const PixelRect r = pixelRect(c, scale_);
    if (r.x <= 0 && r.y <= 0 && r.x + r.w >= target->w && r.y + r.h >= target->h) return true;
  }
  return false;
}

void FormRenderer::draw(SDL_Surface* target, const FormState& state) {
  if (coveredByPicture(target, state)) {
    // The background cannot show: no need to wait for it.
  } else if (SDL_Surface* background = background_.get().get()) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_BlitSurface(background, nullptr, target, nullptr);
  } else {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  }
  for (ControlId id = design_.controls.size(); id-- > 0;) {
    if (!state[id].visible) continue;
    switch (design_.controls[id].kind) {
      case ControlKind::Picture:
        if (SDL_Surface* picture = pictures_[id].get().get()) {
          const PixelRect r = pixelRect(design_.controls[id], scale_);
          SDL_Rect at{r.x, r.y, r.w, r.h};
          SDL_BlitSurface(picture, nullptr, target, &at);
        }
        break;
      case ControlKind::Label:
        drawLabel(target, id, state[id].text);
        break;
      case ControlKind::TextField:
      case ControlKind::MultimediaControl:
        break;
    }
  }
}

void FormRenderer::drawLabel(SDL_Surface* target, ControlId id, const std::string& caption) {
  const ControlDesign& control = design_.controls[id];
  Lettering& lettering = lettering_.get();
  Caption& cached = lettering.captions[id];
  if (cached.text != caption) {
    cached.image = drawCaption(lettering, control, caption);
    cached.text = caption;
  }
  if (!cached.image) return;
  const PixelRect rect = pixelRect(control, scale_);
  // Transparent background: only the glyphs are drawn. They are clipped by the
  // window alone, so that a stand-in face a little wider than the designed one
  // does not lose the edges of its letters.
  SDL_Rect at{rect.x + (rect.w - cached.image->w) / 2, rect.y, 0, 0};
  SDL_BlitSurface(cached.image.get(), nullptr, target, &at);
}

}  // namespace sdl_backend
