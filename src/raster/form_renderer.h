#pragma once

#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/canvas.h"
#include "forms/colours.h"
#include "forms/draw_plan.h"
#include "forms/form_design.h"
#include "forms/form_state.h"
#include "forms/geometry.h"
#include "raster/pixels.h"
#include "text/fonts.h"

namespace raster {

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
// prepare until draw() takes it. The lettering worker loads FreeType, opens
// the fonts in a FreeType library of the renderer's own and hands all of it
// to the drawing thread, which alone uses it from then on: a renderer for a
// new scale may prepare while an old one still closes its fonts.
class FormRenderer : private forms::Canvas {
 public:
  FormRenderer(const forms::FormDesign& design, double scale);

  double scale() const { return scale_; }
  void draw(const PixelView& target, const forms::DrawPlan& plan);

 private:
  struct Caption {
    std::string text;
    PixelBuffer image;
  };
  // The labels' fonts, and each label's caption drawn, ready to blend.
  struct Lettering {
    std::unique_ptr<text::Fonts> library;
    std::map<std::pair<std::string, int>, text::Font> fonts;
    std::vector<Caption> captions;
  };

  static Lettering prepareLettering(const forms::FormDesign& design, double scale);
  static PixelBuffer drawCaption(const Lettering& lettering, const forms::FontDesign& font,
                                 forms::ColourValue colour, std::string_view text);
  // The caption drawn for the label's current text.
  const PixelBuffer& caption(const forms::PlannedLabel& label);

  void fill(const forms::PixelRect& area, forms::Rgb colour) override;
  void clip(const forms::PixelRect& area) override;
  void unclip() override;
  void drawBackground(int x, int y) override;
  void drawPicture(forms::ControlId id, const forms::PixelRect& rect) override;
  forms::TextExtent measureText(const forms::PlannedLabel& label) override;
  void drawText(const forms::PlannedLabel& label, int x, int y) override;
  forms::Rgb colour(forms::ColourValue value) const override;

  double scale_;
  // What draw() draws on, while it does, and the part of it drawn on.
  PixelView target_{};
  forms::PixelRect clip_{};
  Prepared<Lettering> lettering_;
  Prepared<PixelBuffer> background_;
  std::vector<Prepared<PixelBuffer>> pictures_;
};

}  // namespace raster
