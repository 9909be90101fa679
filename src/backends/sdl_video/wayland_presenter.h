#pragma once

#include "backends/sdl_video/presenter.h"
#include "backends/sdl_video/wayland_canvas.h"

namespace sdl_video {

// Wayland: our own buffers on SDL's surface (see WaylandCanvas), at a fixed
// size. Boxes are drawn inside the window: a box of another program has no
// tie to the window and can be lost behind it.
class WaylandPresenter final : public Presenter {
 public:
  explicit WaylandPresenter(SDL_Window* window) : window_(window), canvas_(window) {}

  void map(const Shell& shell) override;
  bool stale() const override { return !canvas_.holdsCurrentSize(); }
  SDL_Surface* drawable() override { return canvas_.drawable(); }
  void commit() override { canvas_.commit(); }
  bool boxesInWindow() const override { return true; }
  bool displayLost() const override { return canvas_.connectionLost(); }

 private:
  SDL_Window* window_;
  WaylandCanvas canvas_;
};

}  // namespace sdl_video
