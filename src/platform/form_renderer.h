#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/form_design.h"
#include "platform/form_state.h"
#include "platform/geometry.h"
#include "platform/sdl_handles.h"

namespace platform {

// Draws a form's client area in software: background picture, visible
// pictures, then labels, back to front. Pictures are decoded and stretched
// once; caption images are kept until the caption changes.
class FormRenderer {
 public:
  FormRenderer(const FormDesign& design, double scale, Uint32 pixelFormat);
  ~FormRenderer();
  FormRenderer(const FormRenderer&) = delete;
  FormRenderer& operator=(const FormRenderer&) = delete;

  void draw(SDL_Surface* target, const FormState& state);

 private:
  void drawPicture(SDL_Surface* target, ControlId id);
  void drawLabel(SDL_Surface* target, ControlId id, const std::string& caption);
  TTF_Font* fontFor(const FontDesign& font);

  struct Caption {
    std::string text;
    SurfacePtr image;
  };

  const FormDesign& design_;
  double scale_;
  Uint32 pixelFormat_;
  SurfacePtr background_;
  std::vector<SurfacePtr> pictures_;
  std::vector<Caption> captions_;
  std::map<std::pair<std::string, int>, FontPtr> fonts_;
};

}  // namespace platform
