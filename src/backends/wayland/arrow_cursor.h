#pragma once

#include <cstdint>

struct wl_compositor;
struct wl_cursor_theme;
struct wl_pointer;
struct wl_shm;
struct wl_surface;

namespace wayland_shell {

// The pointer's arrow over the window, from the player's cursor theme
// (XCURSOR_THEME, XCURSOR_SIZE) through libwayland-cursor, loaded when the
// pointer first enters. A Wayland compositor shows no cursor over a window
// that sets none; without the library the window still works, arrowless.
//
// Threads: the user-interface thread only.
class ArrowCursor {
 public:
  ArrowCursor(wl_compositor* compositor, wl_shm* shm) : compositor_(compositor), shm_(shm) {}
  ~ArrowCursor();
  ArrowCursor(const ArrowCursor&) = delete;
  ArrowCursor& operator=(const ArrowCursor&) = delete;

  // Shows the arrow for `pointer`, which entered with `serial`, at an
  // output's integer `scale`.
  void show(wl_pointer* pointer, std::uint32_t serial, int scale);

 private:
  struct Library;
  static const Library* library();

  wl_compositor* compositor_;
  wl_shm* shm_;
  wl_surface* surface_ = nullptr;
  wl_cursor_theme* theme_ = nullptr;
  int themeScale_ = 0;
};

}  // namespace wayland_shell
