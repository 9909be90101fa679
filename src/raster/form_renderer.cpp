#include "raster/form_renderer.h"

#include <cmath>
#include <string>

#include "forms/colours.h"
#include "os/posix/font_lookup.h"
#include "raster/picture.h"
#include "raster/prestretched_pictures.h"
#include "raster/system_colours.h"
#include "text/font_choice.h"

namespace raster {

namespace {

// The default font: a narrow sans-serif face, as dialogs and labels expect.
constexpr const char* kDefaultFontFamily = "Liberation Sans";
constexpr int kDefaultFontPoints = 8;

int fontPoints(const forms::FontDesign& font) {
  return font.points > 0 ? font.points : kDefaultFontPoints;
}

template <typename F>
auto onWorker(F&& work) {
  return std::async(std::launch::async, std::forward<F>(work));
}

}  // namespace

// Finds and opens every label's font (fontconfig's start-up is slow) and
// draws the captions the design gives them, which most labels keep.
FormRenderer::Lettering FormRenderer::prepareLettering(const forms::FormDesign& design,
                                                       double scale) {
  Lettering lettering;
  // FreeType first: fontconfig needs it too, and a player missing it should
  // be told it is FreeType.
  lettering.library = std::make_unique<text::Fonts>();
  const auto dpi = static_cast<unsigned>(std::lround(forms::kDesignDpi * scale));
  for (const auto& control : design.controls) {
    if (control.kind != forms::ControlKind::Label) continue;
    auto key = std::make_pair(std::string(control.font.family), fontPoints(control.font));
    if (lettering.fonts.contains(key)) continue;
    // A named face falls back to a serif one; the default font is sans-serif.
    text::Font opened =
        control.font.family.empty()
            ? text::openFace(*lettering.library, kDefaultFontFamily, os::kSansSerifFallbacks,
                             control.font.weight, key.second, dpi)
            : text::openFace(*lettering.library, control.font.family, os::kSerifFallbacks,
                             control.font.weight, key.second, dpi);
    lettering.fonts.emplace(std::move(key), opened);
  }
  lettering.captions.resize(design.controls.size());
  for (forms::ControlId id = 0; id < design.controls.size(); ++id) {
    const forms::ControlDesign& control = design.controls[id];
    if (control.kind != forms::ControlKind::Label) continue;
    lettering.captions[id].image =
        drawCaption(lettering, control.font, control.foreColour, control.content);
    lettering.captions[id].text = control.content;
  }
  return lettering;
}

// An empty text has no caption at all: it measures 0 × 0.
PixelBuffer FormRenderer::drawCaption(const Lettering& lettering, const forms::FontDesign& design,
                                      forms::ColourValue colour, std::string_view text) {
  if (text.empty()) return {};
  const text::Font& font = lettering.fonts.at({std::string(design.family), fontPoints(design)});
  return font.draw(text, decodeColour(colour));
}

FormRenderer::FormRenderer(const forms::FormDesign& design, double scale) : scale_(scale) {
  lettering_ =
      Prepared<Lettering>(onWorker([&design, scale] { return prepareLettering(design, scale); }));
  pictures_.resize(design.controls.size());
  for (forms::ControlId id = 0; id < design.controls.size(); ++id) {
    const forms::ControlDesign& c = design.controls[id];
    if (c.kind != forms::ControlKind::Picture || c.picture.empty()) continue;
    const forms::PixelRect r = forms::pixelRect(c, scale);
    if (PixelBuffer ready = prestretchedPicture(c.picture, r.w, r.h); !ready.empty()) {
      pictures_[id] = Prepared<PixelBuffer>(std::move(ready));
      continue;
    }
    pictures_[id] =
        Prepared<PixelBuffer>(onWorker([&c, r] { return preparePicture(c.picture, r.w, r.h); }));
  }
  if (!design.background.empty()) {
    // Decoded only when it shows: the first edition's artwork hides it.
    background_ = Prepared<PixelBuffer>(std::async(std::launch::deferred, [&design, scale] {
      // At its own pixel size on a 96 DPI display, grown with the window on a
      // scaled one; never stretched to the window.
      PixelBuffer picture = decodePicture(design.background);
      if (scale == 1.0) return picture;
      return stretchPicture(picture, static_cast<int>(std::lround(picture.w() * scale)),
                            static_cast<int>(std::lround(picture.h() * scale)));
    }));
  }
}

void FormRenderer::draw(const PixelView& target, const forms::DrawPlan& plan) {
  target_ = target;
  clip_ = target.whole();
  forms::paintPlan(plan, *this);
  target_ = {};
}

void FormRenderer::fill(const forms::PixelRect& area, forms::Rgb colour) {
  raster::fill(target_, area, clip_, colour);
}

void FormRenderer::clip(const forms::PixelRect& area) {
  clip_ = area;
}

void FormRenderer::unclip() {
  clip_ = target_.whole();
}

void FormRenderer::drawBackground(int x, int y) {
  copy(target_, background_.get(), x, y, clip_);
}

void FormRenderer::drawPicture(forms::ControlId id, const forms::PixelRect& rect) {
  copy(target_, pictures_[id].get(), rect.x, rect.y, clip_);
}

const PixelBuffer& FormRenderer::caption(const forms::PlannedLabel& label) {
  Lettering& lettering = lettering_.get();
  Caption& cached = lettering.captions[label.id];
  if (cached.text != label.text) {
    cached.image = drawCaption(lettering, label.font, label.colour, label.text);
    cached.text = label.text;
  }
  return cached.image;
}

forms::TextExtent FormRenderer::measureText(const forms::PlannedLabel& label) {
  const PixelBuffer& image = caption(label);
  return image.empty() ? forms::TextExtent{0, 0} : forms::TextExtent{image.w(), image.h()};
}

void FormRenderer::drawText(const forms::PlannedLabel& label, int x, int y) {
  blend(target_, caption(label), x, y, clip_);
}

forms::Rgb FormRenderer::colour(forms::ColourValue value) const {
  return decodeColour(value);
}

}  // namespace raster
