#include "backends/sdl/form_renderer.h"

#include <algorithm>
#include <cmath>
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
    const FontMatch match =
        control.font.family.empty()
            ? findFont(kDefaultFontFamily, os::kSansSerifFallbacks, control.font.weight)
            : findFont(control.font.family, os::kSerifFallbacks, control.font.weight);
    FontPtr opened(ttf.openFontDpi(match.file.c_str(), key.second, dpi, dpi));
    if (!opened) throw Failure("cannot open font " + match.file + ": " + TTF_GetError());
    lettering.fonts.emplace(std::move(key), std::move(opened));
  }
  lettering.captions.resize(design.controls.size());
  for (ControlId id = 0; id < design.controls.size(); ++id) {
    const ControlDesign& control = design.controls[id];
    if (control.kind != ControlKind::Label) continue;
    lettering.captions[id].image =
        drawCaption(lettering, control.font, control.foreColour, control.content);
    lettering.captions[id].text = control.content;
  }
  return lettering;
}

SurfacePtr FormRenderer::drawCaption(const Lettering& lettering, const FontDesign& design,
                                     ColourValue colour, std::string_view text) {
  if (text.empty()) return nullptr;
  TTF_Font* font = lettering.fonts.at({std::string(design.family), fontPoints(design)}).get();
  const Rgb rgb = decodeColour(colour);
  const std::string nulTerminated(text);
  SurfacePtr image(
      ttfLibrary().renderUtf8Blended(font, nulTerminated.c_str(), {rgb.r, rgb.g, rgb.b, 255}));
  if (!image) throw Failure(std::string("cannot draw text: ") + TTF_GetError());
  return image;
}

FormRenderer::FormRenderer(const FormDesign& design, double scale) : scale_(scale) {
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
    // Decoded only when it shows: the first edition's artwork hides it.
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

void FormRenderer::draw(SDL_Surface* target, const forms::DrawPlan& plan) {
  if (plan.clear) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  const SDL_Rect form{plan.form.x, plan.form.y, plan.form.w, plan.form.h};
  SDL_SetClipRect(target, &form);
  if (plan.background) {
    if (SDL_Surface* background = background_.get().get()) {
      SDL_Rect at = form;
      SDL_BlitSurface(background, nullptr, target, &at);
    }
  }
  for (const auto& step : plan.steps) {
    if (const auto* picture = std::get_if<forms::PlannedPicture>(&step)) {
      if (SDL_Surface* image = pictures_[picture->id].get().get()) {
        SDL_Rect at{picture->rect.x, picture->rect.y, picture->rect.w, picture->rect.h};
        SDL_BlitSurface(image, nullptr, target, &at);
      }
    } else {
      drawLabel(target, std::get<forms::PlannedLabel>(step));
    }
  }
  SDL_SetClipRect(target, nullptr);
}

void FormRenderer::drawLabel(SDL_Surface* target, const forms::PlannedLabel& label) {
  Lettering& lettering = lettering_.get();
  Caption& cached = lettering.captions[label.id];
  if (cached.text != label.text) {
    cached.image = drawCaption(lettering, label.font, label.colour, label.text);
    cached.text = label.text;
  }
  if (!cached.image) return;
  SDL_Rect at{label.rect.x + (label.rect.w - cached.image->w) / 2, label.rect.y, 0, 0};
  SDL_BlitSurface(cached.image.get(), nullptr, target, &at);
  if (label.focused) {
    // Under the text's line, in its colour, a design pixel thick.
    const int thickness = std::max(1, static_cast<int>(std::lround(scale_)));
    SDL_Rect line{at.x, at.y + cached.image->h - thickness, cached.image->w, thickness};
    const Rgb rgb = decodeColour(label.colour);
    SDL_FillRect(target, &line, SDL_MapRGB(target->format, rgb.r, rgb.g, rgb.b));
  }
}

}  // namespace sdl_backend
