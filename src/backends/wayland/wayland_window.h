#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backends/wayland/shm_buffers.h"
#include "raster/pixels.h"

struct wl_array;
struct wl_callback;
struct wl_output;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace wayland_shell {

class WaylandDisplay;

// The launcher's toplevel: its surface, its one fixed size in the
// compositor's logical units (min = max, so that tiling layouts let it
// float), no decorations, and the pixels it shows, drawn at the scale of the
// compositor's preferred scale: a fractional one, exact, where it offers one
// with a viewport; else an integer buffer scale, the surface's preferred one
// (wl_surface version 6) or the largest of the outputs it is on. A size the compositor gives
// instead (a kiosk's whole output, a fullscreen) is taken as the window's size.
//
// What the compositor tells is kept, not acted on, while its events are
// dispatched: the runtime asks for it afterwards (configured(), closed(),
// scale()).
//
// Threads: the user-interface thread only.
class WaylandWindow {
 public:
  WaylandWindow(WaylandDisplay& display, const std::string& title, int w, int h);
  ~WaylandWindow();
  WaylandWindow(const WaylandWindow&) = delete;
  WaylandWindow& operator=(const WaylandWindow&) = delete;

  wl_surface* surface() const { return surface_; }
  // The window's size in logical units: its own, or one the compositor gave.
  int width() const { return w_; }
  int height() const { return h_; }
  // Pixels to each logical unit: the compositor's preferred scale, exactly.
  double scale() const;
  // The integer scale of the outputs the window is on, for its cursor.
  int outputScale() const;
  // Whether the compositor has configured the window at least once.
  bool configured() const { return configured_; }
  // Whether a configuration waits to be acknowledged (with the next frame).
  bool configurePending() const { return ackPending_; }
  bool closed() const { return closed_; }
  // Whether the last frame shown has been presented (its frame callback came).
  bool framePresented() const { return !frameCallback_; }

  // Pixels for the window's current size and scale, to draw the frame into.
  raster::PixelView drawable();
  // Whether the pixels last drawn still fit the window's size and scale.
  bool holdsCurrentFrame() const;
  // Acknowledges the compositor's last configuration and shows the pixels
  // last drawn (or commits the acknowledgement alone where they no longer fit).
  void commit();

 private:
  static void onSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void onToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t w,
                                  std::int32_t h, wl_array* states);
  static void onClose(void* data, xdg_toplevel* toplevel);
  static void onEnter(void* data, wl_surface* surface, wl_output* output);
  static void onLeave(void* data, wl_surface* surface, wl_output* output);
  static void onPreferredScale(void* data, wp_fractional_scale_v1* scale, std::uint32_t scale120);
  static void onPreferredBufferScale(void* data, wl_surface* surface, std::int32_t factor);
  static void onPreferredBufferTransform(void* data, wl_surface* surface, std::uint32_t transform);
  static void onFrameDone(void* data, wl_callback* callback, std::uint32_t time);
  void pixelSize(int& w, int& h) const;
  // Whether the frame is brought to the window's size by the viewport.
  bool fractional() const;

  WaylandDisplay& display_;
  const int designW_, designH_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  wp_viewport* viewport_ = nullptr;
  wp_fractional_scale_v1* fractional_ = nullptr;
  wl_callback* frameCallback_ = nullptr;
  ShmBuffers buffers_;
  std::vector<wl_output*> entered_;
  int w_, h_;
  // Asked for by the last toplevel configuration; 0 leaves it to the window.
  int configuredW_ = 0, configuredH_ = 0;
  std::uint32_t serial_ = 0;
  bool ackPending_ = false;
  bool drawn_ = false;  // pixels drawn since last shown
  bool configured_ = false;
  bool closed_ = false;
  std::uint32_t preferred120_ = 0;  // fractional scale in 120ths; 0 until told
  int preferredBufferScale_ = 0;    // wl_surface's (version 6); 0 until told
};

}  // namespace wayland_shell
