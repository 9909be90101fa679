#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

namespace sdl_video {

// How the window's pixels reach the screen: the part of the window shell that
// differs between Wayland and the other video drivers. Used on the thread that
// runs SDL's events.
class Presenter {
 public:
  // What the shell lends a presenter while it maps the window.
  struct Shell {
    // Draws the frame where it must be drawn, and shows it.
    std::function<void()> present;
    // Handles the window's events until the display first asks it to draw
    // (or a short while has passed).
    std::function<void()> awaitExposed;
  };

  virtual ~Presenter() = default;

  // Maps the hidden window so that the first thing seen of it is its first
  // complete frame.
  virtual void map(const Shell& shell) = 0;
  // Whether the pixels last drawn no longer fit the window's size in pixels:
  // the compositor changed its scale or size. The frame is then drawn anew
  // for the new scale.
  virtual bool stale() const = 0;
  // Pixels of the window's current size to draw the frame into.
  virtual SDL_Surface* drawable() = 0;
  // Puts the pixels last drawn on the screen.
  virtual void commit() = 0;
  // Whether message boxes are drawn inside the window, where a box of another
  // program would have no tie to it.
  virtual bool boxesInWindow() const = 0;
  // Whether the display has gone for good (SDL then reports a quit).
  virtual bool displayLost() const = 0;
};

// The flags SDL_CreateWindow needs for the presenter of SDL's current video driver.
Uint32 presenterWindowFlags();
// The presenter of SDL's current video driver, for `window` as just created
// (hidden). Throws Failure where the window's pixels cannot be shown.
std::unique_ptr<Presenter> makePresenter(SDL_Window* window);

}  // namespace sdl_video
