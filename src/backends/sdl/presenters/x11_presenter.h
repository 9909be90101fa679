#pragma once

#include "backends/sdl/presenters/presenter.h"

namespace sdl_backend {

// X11 (and any driver but Wayland): SDL's window surface, which SDL copies to
// the window itself. Boxes are the system's, parented to the window.
class X11Presenter final : public Presenter {
 public:
  explicit X11Presenter(SDL_Window* window) : window_(window) {}

  void map(const Shell& shell) override;
  bool stale() const override { return false; }  // a new size comes as an event
  SDL_Surface* drawable() override;
  void commit() override;
  bool boxesInWindow() const override { return false; }
  bool displayLost() const override { return false; }  // Xlib ends the process itself

 private:
  SDL_Window* window_;
};

}  // namespace sdl_backend
