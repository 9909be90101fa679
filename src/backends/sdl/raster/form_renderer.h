#pragma once

#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/sdl_handles.h"
#include "backends/sdl/text/ttf_library.h"
#include "forms/canvas.h"
#include "forms/colours.h"
#include "forms/draw_plan.h"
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

// Draws a form's frames in software, as the host plans them. Construction
// starts decoding the picture controls (those not built in at their size) and
// opening every font on worker threads, so that this work overlaps the window
// system's start-up; draw() waits for what it needs, and decodes the
// background picture only once a plan shows it.
//
// Threads: one thread constructs it and draws; the workers own only what they
// prepare until draw() takes it. SDL_ttf is serialised by ttfLibrary(), so a
// renderer for a new scale may prepare while an old one still closes fonts.
class FormRenderer : private forms::Canvas {
 public:
  FormRenderer(const forms::FormDesign& design, double scale);

  double scale() const { return scale_; }
  void draw(SDL_Surface* target, const forms::DrawPlan& plan);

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

  static Lettering prepareLettering(const forms::FormDesign& design, double scale);
  static SurfacePtr drawCaption(const Lettering& lettering, const forms::FontDesign& font,
                                forms::ColourValue colour, std::string_view text);
  // The caption drawn for the label's current text.
  SDL_Surface* caption(const forms::PlannedLabel& label);

  void fill(const forms::PixelRect& area, forms::Rgb colour) override;
  void clip(const forms::PixelRect& area) override;
  void unclip() override;
  void drawBackground(int x, int y) override;
  void drawPicture(forms::ControlId id, const forms::PixelRect& rect) override;
  forms::TextExtent measureText(const forms::PlannedLabel& label) override;
  void drawText(const forms::PlannedLabel& label, int x, int y) override;
  forms::Rgb colour(forms::ColourValue value) const override;

  double scale_;
  // What draw() draws on, while it does.
  SDL_Surface* target_ = nullptr;
  Prepared<Lettering> lettering_;
  Prepared<SurfacePtr> background_;
  std::vector<Prepared<SurfacePtr>> pictures_;
};

}  // namespace sdl_backend
