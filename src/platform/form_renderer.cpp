#include "platform/form_renderer.h"

#include <string>

#include "platform/failure.h"
#include "platform/font_lookup.h"
#include "platform/picture.h"
#include "platform/system_colours.h"

namespace platform {
namespace {

// The default font: a narrow sans-serif face, as dialogs and labels expect.
constexpr const char* kDefaultFontFamily = "Liberation Sans";
constexpr int kDefaultFontPoints = 8;
constexpr int kDesignDpi = 96;

SurfacePtr scaledIfNeeded(SurfacePtr picture, double scale) {
  if (scale == 1.0) return picture;
  return stretchPicture(picture.get(), static_cast<int>(std::lround(picture->w * scale)),
                        static_cast<int>(std::lround(picture->h * scale)));
}

}  // namespace

FormRenderer::FormRenderer(const FormDesign& design, double scale, Uint32 pixelFormat)
    : design_(design),
      scale_(scale),
      pixelFormat_(pixelFormat),
      pictures_(design.controls.size()),
      captions_(design.controls.size()) {
  if (TTF_Init() != 0) throw Failure(std::string("cannot start fonts: ") + TTF_GetError());
  if (!design.background.empty()) {
    background_ = scaledIfNeeded(decodePicture(design.background, pixelFormat_), scale_);
  }
}

FormRenderer::~FormRenderer() {
  fonts_.clear();
  TTF_Quit();
}

void FormRenderer::draw(SDL_Surface* target, const FormState& state) {
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  if (background_) SDL_BlitSurface(background_.get(), nullptr, target, nullptr);
  for (ControlId id = design_.controls.size(); id-- > 0;) {
    if (!state[id].visible) continue;
    switch (design_.controls[id].kind) {
      case ControlKind::Picture:
        drawPicture(target, id);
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

void FormRenderer::drawPicture(SDL_Surface* target, ControlId id) {
  const ControlDesign& control = design_.controls[id];
  if (control.picture.empty()) return;
  PixelRect rect = pixelRect(control, scale_);
  if (!pictures_[id]) {
    SurfacePtr decoded = decodePicture(control.picture, pixelFormat_);
    pictures_[id] = stretchPicture(decoded.get(), rect.w, rect.h);
  }
  SDL_Rect at{rect.x, rect.y, rect.w, rect.h};
  SDL_BlitSurface(pictures_[id].get(), nullptr, target, &at);
}

void FormRenderer::drawLabel(SDL_Surface* target, ControlId id, const std::string& caption) {
  const ControlDesign& control = design_.controls[id];
  Caption& cached = captions_[id];
  if (!cached.image || cached.text != caption) {
    cached.text = caption;
    cached.image.reset();
    if (caption.empty()) return;
    const Rgb rgb = decodeColour(control.foreColour);
    cached.image.reset(
        TTF_RenderUTF8_Blended(fontFor(control.font), caption.c_str(), {rgb.r, rgb.g, rgb.b, 255}));
    if (!cached.image) throw Failure(std::string("cannot draw text: ") + TTF_GetError());
  }
  if (!cached.image) return;
  const PixelRect rect = pixelRect(control, scale_);
  // Transparent background: only the glyphs are drawn. They are clipped by the
  // window alone, so that a stand-in face a little wider than the designed one
  // does not lose the edges of its letters.
  SDL_Rect at{rect.x + (rect.w - cached.image->w) / 2, rect.y, 0, 0};
  SDL_BlitSurface(cached.image.get(), nullptr, target, &at);
}

TTF_Font* FormRenderer::fontFor(const FontDesign& font) {
  const int points = font.points > 0 ? font.points : kDefaultFontPoints;
  auto key = std::make_pair(std::string(font.family), points);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  // A named face falls back to a serif one; the default font is sans-serif.
  const FontMatch match = font.family.empty()
                              ? findFont(kDefaultFontFamily, "sans-serif", font.weight)
                              : findFont(font.family, "serif", font.weight);
  const auto dpi = static_cast<unsigned>(std::lround(kDesignDpi * scale_));
  FontPtr opened(TTF_OpenFontDPI(match.file.c_str(), points, dpi, dpi));
  if (!opened) throw Failure("cannot open font " + match.file + ": " + TTF_GetError());
  return fonts_.emplace(std::move(key), std::move(opened)).first->second.get();
}

}  // namespace platform
