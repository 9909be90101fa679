#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "forms/failure.h"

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
// choice). The shell's pings are answered as they come. Outputs and seats
// may come and go while it runs (a monitor unplugged, a seat made anew):
// those who hold them are told before one goes.
//
// Threads: the user-interface thread only.
class WaylandDisplay {
 public:
  // What connect() throws where a compositor answers without what a window
  // needs (no xdg_wm_base, no XRGB8888 in its shared memory): there may
  // still be an X server to show the window on.
  class Unusable : public forms::Failure {
   public:
    using forms::Failure::Failure;
  };

  // None where no compositor answers at the named socket; throws Unusable.
  static std::unique_ptr<WaylandDisplay> connect();
  ~WaylandDisplay();
  WaylandDisplay(const WaylandDisplay&) = delete;
  WaylandDisplay& operator=(const WaylandDisplay&) = delete;

  wl_display* get() const { return display_; }
  int descriptor() const;
  // Whether the connection has failed for good (the compositor is gone).
  bool lost() const;
  // Sends what is buffered; a full socket keeps the rest for dispatch().
  void flush() const;
  // Sends what is buffered, then reads and dispatches what the compositor
  // sent, waiting up to `timeout` milliseconds (-1: as long as it takes) for
  // it or for `wakeUp` to be readable; where the socket was full, for it to
  // take the rest too, so that commits do not wait for the compositor's next
  // event. Whether `wakeUp` is readable. Throws Failure once the connection
  // is lost.
  bool dispatch(int timeout, int wakeUp);

  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  xdg_wm_base* shell() const { return shell_; }
  // The seat the window takes its input from, null while there is none: of
  // the seats offered, the one with the most devices (the first of those).
  wl_seat* seat() const { return seat_; }
  // Its devices (wl_seat's capabilities) as last told.
  std::uint32_t seatCapabilities() const;
  // Who is told when the seat or its devices change: another seat (or none)
  // is told before the one it replaces is destroyed.
  void watchSeat(std::function<void()> changed) { seatChanged_ = std::move(changed); }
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
  // Who is told of an output unplugged, before it is destroyed: a surface
  // on it is left by it then (its own leave comes later, for an output the
  // client no longer has).
  void watchOutputsGoing(std::function<void(wl_output*)> going) { outputGoing_ = std::move(going); }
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
  static void onShmFormat(void* data, wl_shm* shm, std::uint32_t format);
  // Chooses the seat in use again, telling its watcher of a change.
  void chooseSeat();
  [[noreturn]] void lostConnection() const;

  struct Seat {
    wl_seat* seat = nullptr;
    std::uint32_t name = 0;
    std::uint32_t capabilities = 0;
  };

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* shell_ = nullptr;
  std::vector<Seat> seats_;  // every seat offered, in the order offered
  wl_seat* seat_ = nullptr;  // the one in use, of seats_
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  std::function<void()> seatChanged_;
  std::vector<Output> outputs_;
  std::function<void(wl_output*)> outputGoing_;
  bool xrgb8888_ = false;  // among wl_shm's formats
};

}  // namespace wayland_shell
