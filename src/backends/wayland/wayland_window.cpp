#include "backends/wayland/wayland_window.h"

#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backends/wayland/wayland_display.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace wayland_shell {
namespace {

constexpr std::uint32_t kBufferScaleSince = 3;     // wl_surface.set_buffer_scale
constexpr std::uint32_t kPreferredScaleSince = 6;  // wl_surface.preferred_buffer_scale
// What a compositor may ask for, bounded before any arithmetic: a faulty one
// must not make a buffer whose size overflows (wl_shm takes an int32 size).
constexpr int kMaxSide = 8192;  // logical units: an 8K output at scale 1
constexpr double kMinScale = 0.25;
constexpr double kMaxScale = 8.0;
constexpr int kMaxBufferSide = 16384;  // pixels: 1 GiB a buffer at most
// Desktop entries and compositors' rules know the launcher by this name.
constexpr const char* kAppId = "launcher";

WaylandWindow* windowOf(void* data) {
  return static_cast<WaylandWindow*>(data);
}

// wl_surface's events up to version 6, in the protocol's order. libwayland
// before 1.22 declares only the first two; a surface of version 6 is sent the
// others, and libwayland calls whatever stands at their place.
struct SurfaceEvents {
  void (*enter)(void*, wl_surface*, wl_output*);
  void (*leave)(void*, wl_surface*, wl_output*);
  void (*preferredBufferScale)(void*, wl_surface*, std::int32_t);
  void (*preferredBufferTransform)(void*, wl_surface*, std::uint32_t);
};

std::uint32_t versionOf(wl_surface* surface) {
  return wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface));
}

}  // namespace

WaylandWindow::WaylandWindow(WaylandDisplay& display, const std::string& title, int w, int h)
    : display_(display), designW_(w), designH_(h), buffers_(display.shm()), w_(w), h_(h) {
  surface_ = wl_compositor_create_surface(display_.compositor());
  static constexpr SurfaceEvents kSurfaceEvents{&WaylandWindow::onEnter, &WaylandWindow::onLeave,
                                                &WaylandWindow::onPreferredBufferScale,
                                                &WaylandWindow::onPreferredBufferTransform};
  wl_proxy_add_listener(
      reinterpret_cast<wl_proxy*>(surface_),
      reinterpret_cast<void (**)(void)>(const_cast<SurfaceEvents*>(&kSurfaceEvents)), this);
  // An output unplugged is left before it goes (its own leave names no output).
  display_.watchOutputsGoing([this](wl_output* gone) { std::erase(entered_, gone); });
  xdgSurface_ = xdg_wm_base_get_xdg_surface(display_.shell(), surface_);
  static constexpr xdg_surface_listener kXdgSurfaceListener{&WaylandWindow::onSurfaceConfigure};
  xdg_surface_add_listener(xdgSurface_, &kXdgSurfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  // The shell is bound at version 1: the later events never come.
  static constexpr xdg_toplevel_listener kToplevelListener{
      &WaylandWindow::onToplevelConfigure, &WaylandWindow::onClose, nullptr, nullptr};
  xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
  xdg_toplevel_set_title(toplevel_, title.c_str());
  xdg_toplevel_set_app_id(toplevel_, kAppId);
  // One fixed size: tiling compositors then let the window float at it.
  xdg_toplevel_set_min_size(toplevel_, w, h);
  xdg_toplevel_set_max_size(toplevel_, w, h);
  if (display_.decorations()) {
    // Borderless: asked to draw its own decorations, the window draws none.
    decoration_ =
        zxdg_decoration_manager_v1_get_toplevel_decoration(display_.decorations(), toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
  }
  if (display_.fractionalScale() && display_.viewporter()) {
    viewport_ = wp_viewporter_get_viewport(display_.viewporter(), surface_);
    fractional_ =
        wp_fractional_scale_manager_v1_get_fractional_scale(display_.fractionalScale(), surface_);
    static constexpr wp_fractional_scale_v1_listener kFractionalListener{
        &WaylandWindow::onPreferredScale};
    wp_fractional_scale_v1_add_listener(fractional_, &kFractionalListener, this);
  }
  // Without a buffer: the compositor answers with the window's first
  // configuration, which the first frame waits for.
  wl_surface_commit(surface_);
  display_.flush();
}

WaylandWindow::~WaylandWindow() {
  display_.watchOutputsGoing(nullptr);
  if (frameCallback_) wl_callback_destroy(frameCallback_);
  if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
  if (viewport_) wp_viewport_destroy(viewport_);
  if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
}

void WaylandWindow::onSurfaceConfigure(void* data, xdg_surface*, std::uint32_t serial) {
  WaylandWindow* window = windowOf(data);
  window->serial_ = serial;
  window->ackPending_ = true;
  window->configured_ = true;
  // Zero leaves the size to the window: its own.
  window->w_ = window->configuredW_ > 0 ? window->configuredW_ : window->designW_;
  window->h_ = window->configuredH_ > 0 ? window->configuredH_ : window->designH_;
}

void WaylandWindow::onToplevelConfigure(void* data, xdg_toplevel*, std::int32_t w, std::int32_t h,
                                        wl_array*) {
  // Below 0 is no size (the window's own); above the bound, the bound.
  windowOf(data)->configuredW_ = std::clamp(w, 0, kMaxSide);
  windowOf(data)->configuredH_ = std::clamp(h, 0, kMaxSide);
}

void WaylandWindow::onClose(void* data, xdg_toplevel*) {
  windowOf(data)->closed_ = true;
}

void WaylandWindow::onEnter(void* data, wl_surface*, wl_output* output) {
  windowOf(data)->entered_.push_back(output);
}

void WaylandWindow::onLeave(void* data, wl_surface*, wl_output* output) {
  std::erase(windowOf(data)->entered_, output);
}

void WaylandWindow::onPreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale120) {
  windowOf(data)->preferred120_ = scale120;
}

void WaylandWindow::onPreferredBufferScale(void* data, wl_surface*, std::int32_t factor) {
  windowOf(data)->preferredBufferScale_ = std::clamp(factor, 1, int(kMaxScale));
}

void WaylandWindow::onPreferredBufferTransform(void*, wl_surface*, std::uint32_t) {}

void WaylandWindow::onFrameDone(void* data, wl_callback* callback, std::uint32_t) {
  WaylandWindow* window = windowOf(data);
  wl_callback_destroy(callback);
  if (window->frameCallback_ == callback) window->frameCallback_ = nullptr;
}

int WaylandWindow::outputScale() const {
  // Before the window is on any output: the scale it is most likely to show
  // at, so that its first frame is sharp there.
  if (entered_.empty()) return display_.largestScale();
  int scale = 1;
  for (const wl_output* output : entered_) scale = std::max(scale, display_.scaleOf(output));
  return scale;
}

bool WaylandWindow::fractional() const {
  return viewport_ && preferred120_ > 0;
}

// The compositor's own word first (the fractional scale, exact; the
// surface's preferred buffer scale), else the outputs' scale. However large
// the window's size, the buffer stays within kMaxBufferSide: where it would
// not, the frame is drawn at less and the compositor enlarges it.
double WaylandWindow::scale() const {
  const double fits = double(kMaxBufferSide) / std::max(w_, h_);
  if (fractional()) {
    return std::clamp(preferred120_ / 120.0, kMinScale, std::min(kMaxScale, fits));
  }
  if (versionOf(surface_) < kBufferScaleSince) return 1.0;
  const int asked = versionOf(surface_) >= kPreferredScaleSince && preferredBufferScale_ > 0
                        ? preferredBufferScale_
                        : outputScale();
  return std::clamp(double(asked), 1.0, std::min(kMaxScale, std::floor(fits)));
}

void WaylandWindow::pixelSize(int& w, int& h) const {
  const double s = scale();
  w = int(std::lround(w_ * s));
  h = int(std::lround(h_ * s));
}

raster::PixelView WaylandWindow::drawable() {
  int w = 0, h = 0;
  pixelSize(w, h);
  drawn_ = true;
  return buffers_.drawable(w, h);
}

bool WaylandWindow::holdsCurrentFrame() const {
  int w = 0, h = 0;
  pixelSize(w, h);
  return buffers_.holds(w, h);
}

void WaylandWindow::commit() {
  if (ackPending_) {
    xdg_surface_ack_configure(xdgSurface_, serial_);
    ackPending_ = false;
  }
  if (drawn_ && holdsCurrentFrame()) {
    drawn_ = false;
    const double s = scale();
    if (fractional()) {
      wl_surface_set_buffer_scale(surface_, 1);
      wp_viewport_set_destination(viewport_, w_, h_);
    } else if (versionOf(surface_) >= kBufferScaleSince) {
      wl_surface_set_buffer_scale(surface_, int(s));
    }
    wl_surface_attach(surface_, buffers_.handOver(), 0, 0);
    wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
    if (!frameCallback_) {
      frameCallback_ = wl_surface_frame(surface_);
      static constexpr wl_callback_listener kFrameListener{&WaylandWindow::onFrameDone};
      wl_callback_add_listener(frameCallback_, &kFrameListener, this);
    }
  }
  wl_surface_commit(surface_);
  display_.flush();
}

}  // namespace wayland_shell
