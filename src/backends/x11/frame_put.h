#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "raster/pixel_format.h"

namespace x11_shell {

// Puts frames drawn as 32-bit 0xAARRGGBB pixels into a window of any TrueColor visual.
// Used on the thread that owns the Display.
class FramePut {
 public:
  FramePut(Display* display, Window window, Visual* visual, int depth);
  ~FramePut();
  FramePut(const FramePut&) = delete;
  FramePut& operator=(const FramePut&) = delete;

  // w × h pixels (pitch w * 4; w, h > 0) to draw the next frame into; kept, and reused while the
  // size holds. Where the visual takes these words as they are and MIT-SHM is there, this is the
  // shared segment itself.
  std::uint32_t* canvas(int w, int h);
  // Puts the whole canvas into the window at (0, 0) (converted where the visual needs it) and
  // returns once the server has read the pixels (so the canvas can be drawn into again).
  void put();
  // Whether the canvas goes through a segment shared with the server (known from the first
  // canvas() on).
  bool sharedMemory() const { return segment_ != nullptr; }

 private:
  struct Segment;

  bool makeShared(int w, int h);
  void makePlain(int w, int h);
  void release();

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  raster::PixelFormat format_;
  bool native_;
  // Offered by the server, and not refused yet.
  bool shareable_;
  int w_ = 0, h_ = 0;
  XImage* image_ = nullptr;
  std::unique_ptr<Segment> segment_;
  std::uint32_t* canvas_ = nullptr;
  // The canvas, unless it is the segment itself.
  std::vector<std::uint32_t> pixels_;
  // A converted frame for XPutImage.
  std::vector<unsigned char> converted_;
};

}  // namespace x11_shell
