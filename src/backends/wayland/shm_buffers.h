#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "raster/pixels.h"

struct wl_buffer;
struct wl_shm;

namespace wayland_shell {

// The window's pixels in shared memory the compositor reads (XRGB8888: the
// raster's own 0xAARRGGBB words). A buffer handed to the compositor is not
// drawn into again until it lets it go; another is drawn meanwhile. A buffer
// of a size no longer drawn (the scale or the size changed) is freed as soon
// as the compositor lets it go.
//
// Threads: the user-interface thread, which dispatches the compositor's
// releases.
class ShmBuffers {
 public:
  explicit ShmBuffers(wl_shm* shm) : shm_(shm) {}
  ~ShmBuffers();
  ShmBuffers(const ShmBuffers&) = delete;
  ShmBuffers& operator=(const ShmBuffers&) = delete;

  // A buffer of w × h pixels the compositor is not reading, to draw into:
  // the last one drawn where it is free and of that size. Throws Failure
  // where no shared memory can be had.
  raster::PixelView drawable(int w, int h);
  // The buffer last given by drawable(), for the surface to show; it is the
  // compositor's from then on until it lets it go.
  wl_buffer* handOver();
  // Whether the last drawn buffer is of w × h pixels (its pixels can be
  // shown again at that size).
  bool holds(int w, int h) const;

 private:
  struct Buffer {
    ShmBuffers* owner = nullptr;
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    std::size_t bytes = 0;
    int w = 0, h = 0;
    bool busy = false;  // the compositor reads it until it releases it
    ~Buffer();
  };
  std::unique_ptr<Buffer> allocate(int w, int h);
  static void onRelease(void* data, wl_buffer* buffer);
  // Frees the buffers the compositor has let go that are not of w × h pixels.
  void dropOtherSizes(int w, int h);

  wl_shm* shm_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  Buffer* current_ = nullptr;
};

}  // namespace wayland_shell
