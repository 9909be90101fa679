#include "backends/offscreen/offscreen_runtime.h"

#include <cmath>
#include <iostream>

#include "forms/geometry.h"

namespace offscreen {

OffscreenRuntime::OffscreenRuntime(const forms::FormDesign& design, double scale)
    : design_(design),
      scale_(scale),
      renderer_(std::make_unique<raster::FormRenderer>(design, scale)),
      windowW_(forms::toPixels(design.clientWidth, 1.0)),
      windowH_(forms::toPixels(design.clientHeight, 1.0)),
      host_(design, *this) {}

OffscreenRuntime::~OffscreenRuntime() = default;

void OffscreenRuntime::start(forms::FormEvents& form) {
  host_.start(form);
}

void OffscreenRuntime::showWindow() {
  shown_ = true;
  drawFrame();
  controllers_.start([] {});
}

void OffscreenRuntime::redraw() {
  if (shown_) drawFrame();
}

void OffscreenRuntime::handlePendingEvents() {
  if (!shown_) return;
  if (controllers_.untilPoll(true)) controllers_.poll();
  SDL_Event event;
  while (!host_.ended() && SDL_PollEvent(&event)) {
    if (const auto input = controllers_.navigation(event)) host_.navigate(*input);
  }
}

void OffscreenRuntime::resize(int w, int h) {
  windowW_ = w;
  windowH_ = h;
  redraw();
}

// The pictures and fonts are prepared for the scale the plan asks for.
void OffscreenRuntime::drawFrame() {
  const int w = int(std::lround(windowW_ * scale_)), h = int(std::lround(windowH_ * scale_));
  host_.setWindowSize(windowW_, windowH_);
  if (frame_.w() != w || frame_.h() != h) frame_ = raster::PixelBuffer(w, h);
  const forms::DrawPlan plan = host_.plan(scale_);
  if (plan.scale != renderer_->scale()) {
    renderer_ = std::make_unique<raster::FormRenderer>(design_, plan.scale);
  }
  renderer_->draw(frame_.view(), plan);
}

int OffscreenRuntime::messageBox(std::string_view prompt, int /*buttons*/, std::string_view title) {
  std::cerr << title << ": " << prompt << '\n';
  boxes_.push_back({std::string(title), std::string(prompt)});
  return 1;  // OK, the only button
}

}  // namespace offscreen
