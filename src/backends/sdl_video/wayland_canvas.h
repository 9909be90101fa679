#pragma once

#include <SDL.h>

#include <cstddef>

#include "backends/sdl/sdl_handles.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;

namespace sdl_video {

// What a window shows under Wayland. SDL gives a Wayland window a drawing
// surface only through OpenGL (real SDL 2, and SDL 3 under sdl2-compat); this
// hands the compositor our software-drawn pixels directly instead: a
// shared-memory buffer attached to SDL's own wl_surface (from
// SDL_GetWindowWMInfo, which sdl2-compat fills from SDL 3's window
// properties), which neither SDL attaches anything to once the window is
// shown. Drawn at the window's size in pixels, which is the compositor's
// scale only with SDL 3's scale-to-display mode off (SdlVideo turns it off).
//
// Used only on the thread that runs SDL's events. The compositor's messages
// about our buffers come on an event queue of our own, which SDL reads from
// the connection but never dispatches: only drawable() does.
class WaylandCanvas {
 public:
  // Throws Failure where the window is not a Wayland one or shared memory
  // cannot be had.
  explicit WaylandCanvas(SDL_Window* window);
  ~WaylandCanvas();
  WaylandCanvas(const WaylandCanvas&) = delete;
  WaylandCanvas& operator=(const WaylandCanvas&) = delete;

  // Whether what was drawn last can be shown again at the window's current
  // size in pixels.
  bool holdsCurrentSize() const;
  // Pixels of the window's current size to draw into, which the compositor
  // is not reading: the last ones drawn, or new ones.
  SDL_Surface* drawable();
  // Hands the last drawn pixels to the compositor. Call only after the
  // window is shown: SDL detaches any buffer when it shows the window.
  void commit();
  // Asks for a window of exactly w x h (its minimum and maximum size), taking
  // effect with the next commit(). Call after the window is shown and before
  // its first commit(): tiling compositors then let it float at that size.
  void holdSize(int w, int h);
  // Whether the connection to the compositor has failed for good (the
  // compositor is gone).
  bool connectionLost() const;
  // Brings in the compositor's answer to the first frame shown, for SDL to
  // acknowledge as it next pumps its events; commit() again then applies it.
  void awaitFirstAnswer();

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    std::size_t bytes = 0;
    sdl::SurfacePtr surface;
    bool busy = false;  // the compositor reads it until it releases it
  };

  void pixelSize(int& w, int& h) const;
  void allocate(int w, int h);
  void destroyBuffer();
  static void onRelease(void* data, wl_buffer* buffer);

  SDL_Window* window_;
  wl_display* display_ = nullptr;
  wl_surface* surface_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_shm* shm_ = nullptr;
  Buffer current_;
};

}  // namespace sdl_video
