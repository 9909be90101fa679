#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;

namespace wayland_shell {

// The connection to the compositor for the program's whole life, and the
// globals the window binds: what every Wayland client needs (compositor,
// shared memory, the shell), what it takes where offered (a seat, the
// outputs' scales, fractional scale with a viewport, the decorations'
// choice). The shell's pings are answered as they come.
//
// Threads: the user-interface thread only.
class WaylandDisplay {
 public:
  // None where no compositor answers at the named socket. Throws Failure
  // where one answers without what a window needs.
  static std::unique_ptr<WaylandDisplay> connect();
  ~WaylandDisplay();
  WaylandDisplay(const WaylandDisplay&) = delete;
  WaylandDisplay& operator=(const WaylandDisplay&) = delete;

  wl_display* get() const { return display_; }
  int descriptor() const;
  // Whether the connection has failed for good (the compositor is gone).
  bool lost() const;
  // Sends what is buffered; a full socket keeps the rest for the next flush.
  void flush() const;

  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  xdg_wm_base* shell() const { return shell_; }
  wl_seat* seat() const { return seat_; }
  // The seat's devices (wl_seat's capabilities) as last told, and who is
  // told of changes from now on.
  std::uint32_t seatCapabilities() const { return seatCapabilities_; }
  void watchSeat(std::function<void(std::uint32_t)> changed) { seatChanged_ = std::move(changed); }
  // Null where not offered.
  wp_viewporter* viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* fractionalScale() const { return fractionalScale_; }
  zxdg_decoration_manager_v1* decorations() const { return decorations_; }

  struct Output {
    wl_output* output = nullptr;
    std::uint32_t name = 0;
    int scale = 1;
  };
  const std::vector<Output>& outputs() const { return outputs_; }
  // The integer scale of `output`, 1 for one not known.
  int scaleOf(const wl_output* output) const;
  // The scale of the outputs a window shows on: the largest of them, so that
  // none shows it blurred.
  int largestScale() const;

 private:
  explicit WaylandDisplay(wl_display* display);
  static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  static void onSeatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void onOutputScale(void* data, wl_output* output, std::int32_t factor);

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* shell_ = nullptr;
  wl_seat* seat_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  std::uint32_t seatCapabilities_ = 0;
  std::function<void(std::uint32_t)> seatChanged_;
  std::vector<Output> outputs_;
};

}  // namespace wayland_shell
