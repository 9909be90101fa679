#include "backends/wayland/wayland_display.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <string_view>

#include "forms/failure.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace wayland_shell {
namespace {

// The versions the shell is written against: nothing newer is asked for.
// wl_compositor: buffer scale (3), damage in buffer pixels (4), the surface's
// preferred scale (6); never above what the loaded libwayland can decode (an
// event it does not know ends the connection).
const std::uint32_t kCompositorVersion =
    std::min(6u, std::uint32_t(wl_compositor_interface.version));
constexpr std::uint32_t kSeatVersion = 5;    // release, key repeat's settings (4)
constexpr std::uint32_t kOutputVersion = 2;  // scale

template <typename Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
            std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<Proxy*>(
      wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

void onPing(void*, xdg_wm_base* shell, std::uint32_t serial) {
  xdg_wm_base_pong(shell, serial);
}
constexpr xdg_wm_base_listener kShellListener{onPing};

void onGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t) {}
void onMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void onDone(void*, wl_output*) {}
void onName(void*, wl_output*, const char*) {}
void onName(void*, wl_seat*, const char*) {}

}  // namespace

std::unique_ptr<WaylandDisplay> WaylandDisplay::connect() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  std::unique_ptr<WaylandDisplay> connected(new WaylandDisplay(display));
  // The globals, then what they tell once bound (the outputs' scales, the
  // seat's devices): two round trips.
  for (int i = 0; i < 2; ++i) {
    if (wl_display_roundtrip(display) < 0) {
      throw forms::Failure("the Wayland compositor closed the connection");
    }
  }
  if (!connected->compositor_ || !connected->shm_ || !connected->shell_) {
    throw Unusable(
        "the Wayland compositor offers no windows (wl_compositor, wl_shm and xdg_wm_base)");
  }
  // The frames' pixels; every compositor is meant to offer them.
  if (!connected->xrgb8888_) {
    throw Unusable("the Wayland compositor's shared memory offers no XRGB8888 pixels");
  }
  return connected;
}

WaylandDisplay::WaylandDisplay(wl_display* display) : display_(display) {
  registry_ = wl_display_get_registry(display_);
  static constexpr wl_registry_listener kRegistryListener{&WaylandDisplay::onGlobal,
                                                          &WaylandDisplay::onGlobalRemove};
  wl_registry_add_listener(registry_, &kRegistryListener, this);
}

// The launcher's own ending never gets here (the compositor releases
// everything with the connection); a test's runtime does.
WaylandDisplay::~WaylandDisplay() {
  for (const Output& o : outputs_) wl_output_destroy(o.output);
  if (decorations_) zxdg_decoration_manager_v1_destroy(decorations_);
  if (fractionalScale_) wp_fractional_scale_manager_v1_destroy(fractionalScale_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  for (const Seat& s : seats_) wl_seat_destroy(s.seat);
  if (shell_) xdg_wm_base_destroy(shell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

void WaylandDisplay::onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                              const char* interface, std::uint32_t version) {
  auto* self = static_cast<WaylandDisplay*>(data);
  const std::string_view which(interface);
  if (which == wl_compositor_interface.name && !self->compositor_) {
    self->compositor_ =
        bind<wl_compositor>(registry, name, wl_compositor_interface, version, kCompositorVersion);
  } else if (which == wl_shm_interface.name && !self->shm_) {
    self->shm_ = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    static constexpr wl_shm_listener kShmListener{&WaylandDisplay::onShmFormat};
    wl_shm_add_listener(self->shm_, &kShmListener, self);
  } else if (which == xdg_wm_base_interface.name && !self->shell_) {
    self->shell_ = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(self->shell_, &kShellListener, nullptr);
  } else if (which == wl_seat_interface.name) {
    // Every seat, so that the one with the devices is at hand when they
    // move (sway's seat commands) or the seat in use goes.
    auto* seat = bind<wl_seat>(registry, name, wl_seat_interface, version, kSeatVersion);
    static constexpr wl_seat_listener kSeatListener{&WaylandDisplay::onSeatCapabilities, onName};
    wl_seat_add_listener(seat, &kSeatListener, self);
    self->seats_.push_back({seat, name, 0});
    self->chooseSeat();
  } else if (which == wl_output_interface.name) {
    auto* output = bind<wl_output>(registry, name, wl_output_interface, version, kOutputVersion);
    static constexpr wl_output_listener kOutputListener{
        onGeometry, onMode, onDone, &WaylandDisplay::onOutputScale, onName, onName};
    wl_output_add_listener(output, &kOutputListener, self);
    self->outputs_.push_back({output, name, 1});
  } else if (which == wp_viewporter_interface.name && !self->viewporter_) {
    self->viewporter_ = bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
  } else if (which == wp_fractional_scale_manager_v1_interface.name && !self->fractionalScale_) {
    self->fractionalScale_ = bind<wp_fractional_scale_manager_v1>(
        registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (which == zxdg_decoration_manager_v1_interface.name && !self->decorations_) {
    self->decorations_ = bind<zxdg_decoration_manager_v1>(
        registry, name, zxdg_decoration_manager_v1_interface, version, 1);
  }
}

// An output unplugged or a seat removed; the other globals the window holds
// do not go while the compositor runs. The compositor's own leave for an
// output comes after this, naming an output the client no longer has, and
// a new output may get the old one's address: whoever keeps it is told first.
void WaylandDisplay::onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<WaylandDisplay*>(data);
  const auto output = std::find_if(self->outputs_.begin(), self->outputs_.end(),
                                   [name](const Output& o) { return o.name == name; });
  if (output != self->outputs_.end()) {
    wl_output* gone = output->output;
    self->outputs_.erase(output);
    if (self->outputGoing_) self->outputGoing_(gone);
    wl_output_destroy(gone);  // bound below version 3, which has release
    return;
  }
  const auto seat = std::find_if(self->seats_.begin(), self->seats_.end(),
                                 [name](const Seat& s) { return s.name == name; });
  if (seat == self->seats_.end()) return;
  wl_seat* gone = seat->seat;
  self->seats_.erase(seat);
  self->chooseSeat();  // its devices are let go while it still exists
  // Not released: the compositor may have destroyed it already (wlroots
  // 0.15 does before it says so), and a request on it would end the
  // connection.
  wl_seat_destroy(gone);
}

void WaylandDisplay::chooseSeat() {
  wl_seat* chosen = nullptr;
  int most = -1;
  for (const Seat& s : seats_) {
    const int devices = std::popcount(s.capabilities);
    if (devices > most) {
      chosen = s.seat;
      most = devices;
    }
  }
  seat_ = chosen;
  if (seatChanged_) seatChanged_();
}

std::uint32_t WaylandDisplay::seatCapabilities() const {
  for (const Seat& s : seats_) {
    if (s.seat == seat_) return s.capabilities;
  }
  return 0;
}

void WaylandDisplay::onOutputScale(void* data, wl_output* output, std::int32_t factor) {
  auto* self = static_cast<WaylandDisplay*>(data);
  for (Output& o : self->outputs_) {
    if (o.output == output) o.scale = std::max(1, int(factor));
  }
}

// Told as soon as a seat is bound, and whenever its devices change.
void WaylandDisplay::onSeatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* self = static_cast<WaylandDisplay*>(data);
  for (Seat& s : self->seats_) {
    if (s.seat == seat) s.capabilities = capabilities;
  }
  self->chooseSeat();
}

void WaylandDisplay::onShmFormat(void* data, wl_shm*, std::uint32_t format) {
  if (format == WL_SHM_FORMAT_XRGB8888) static_cast<WaylandDisplay*>(data)->xrgb8888_ = true;
}

int WaylandDisplay::scaleOf(const wl_output* output) const {
  for (const Output& o : outputs_) {
    if (o.output == output) return o.scale;
  }
  return 1;
}

int WaylandDisplay::largestScale() const {
  int scale = 1;
  for (const Output& o : outputs_) scale = std::max(scale, o.scale);
  return scale;
}

int WaylandDisplay::descriptor() const {
  return wl_display_get_fd(display_);
}

bool WaylandDisplay::lost() const {
  return wl_display_get_error(display_) != 0;
}

void WaylandDisplay::flush() const {
  wl_display_flush(display_);
}

void WaylandDisplay::lostConnection() const {
  throw forms::Failure("the Wayland display was lost");
}

bool WaylandDisplay::dispatch(int timeout, int wakeUp) {
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) lostConnection();
  }
  // A full socket: what stays buffered goes once the compositor has read
  // some, which is waited for too.
  bool unsent = false;
  if (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) {
      wl_display_cancel_read(display_);
      lostConnection();
    }
    unsent = true;
  }
  pollfd watched[] = {{descriptor(), short(POLLIN | (unsent ? POLLOUT : 0)), 0},
                      {wakeUp, POLLIN, 0}};
  const int ready = ::poll(watched, 2, timeout);
  if (ready > 0 && (watched[0].revents & ~POLLOUT)) {
    if (wl_display_read_events(display_) < 0) lostConnection();
  } else {
    wl_display_cancel_read(display_);
  }
  // Room again: the rest now (a socket still full is waited on next time).
  if (ready > 0 && (watched[0].revents & POLLOUT) && wl_display_flush(display_) < 0 &&
      errno != EAGAIN) {
    lostConnection();
  }
  if (wl_display_dispatch_pending(display_) < 0) lostConnection();
  return ready > 0 && watched[1].revents;
}

}  // namespace wayland_shell
