#pragma once

#include "backends/sdl_video/presenter.h"

namespace sdl_video {

// Any video driver asked for but Wayland (SDL's offscreen one, say): SDL's
// window surface, which SDL copies to the window itself. Boxes are SDL's.
class SurfacePresenter final : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  void map(const Shell& shell) override;
  bool stale() const override { return false; }  // a new size comes as an event
  SDL_Surface* drawable() override;
  void commit() override;
  bool boxesInWindow() const override { return false; }
  bool displayLost() const override { return false; }

 private:
  SDL_Window* window_;
};

}  // namespace sdl_video
