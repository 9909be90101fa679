#pragma once

#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/form_model.h"
#include "backends/sdl/sdl_handles.h"
#include "forms/form_design.h"
#include "forms/form_state.h"
#include "forms/geometry.h"

namespace sdl_backend {

// A value computed on a worker thread, waited for on first use.
template <typename T>
class Prepared {
 public:
  Prepared() = default;
  explicit Prepared(std::future<T> pending) : pending_(std::move(pending)) {}
  explicit Prepared(T ready) : value_(std::move(ready)) {}
  T& get() {
    if (pending_.valid()) value_ = pending_.get();
    return value_;
  }

 private:
  std::future<T> pending_;
  T value_{};
};

// Draws a form's client area in software: background picture, visible
// pictures, then labels, back to front. Construction starts decoding the
// picture controls (those not built in at their size) and opening every font
// on worker threads, so that this work overlaps the window system's start-up;
// draw() waits for what it needs, and decodes the background picture only once
// something leaves it visible.
class FormRenderer {
 public:
  FormRenderer(const FormDesign& design, double scale);

  double scale() const { return scale_; }
  void draw(SDL_Surface* target, const FormState& state);

 private:
  struct Caption {
    std::string text;
    SurfacePtr image;
  };
  // The labels' fonts, and each label's caption drawn, ready to blit.
  struct Lettering {
    std::map<std::pair<std::string, int>, FontPtr> fonts;
    std::vector<Caption> captions;
  };

  static Lettering prepareLettering(const FormDesign& design, double scale);
  static SurfacePtr drawCaption(const Lettering& lettering, const ControlDesign& control,
                                const std::string& text);
  bool coveredByPicture(const SDL_Surface* target, const FormState& state) const;
  void drawLabel(SDL_Surface* target, ControlId id, const std::string& caption);

  const FormDesign& design_;
  double scale_;
  Prepared<Lettering> lettering_;
  Prepared<SurfacePtr> background_;
  std::vector<Prepared<SurfacePtr>> pictures_;
};

}  // namespace sdl_backend
