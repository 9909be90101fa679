#include "backends/sdl_video/wayland_canvas.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "backends/sdl/newer_sdl.h"
#include "forms/failure.h"

namespace sdl_video {
namespace {

constexpr std::uint32_t kBufferScaleSince = 3;  // wl_surface.set_buffer_scale
// xdg_toplevel's requests, as the protocol numbers them: SDL installs no
// generated code for xdg-shell. The toplevel is SDL's own (SDL 2.0.16 and
// later, and sdl2-compat, hand it out through SDL_GetWindowWMInfo).
constexpr std::uint32_t kSetMaxSize = 7, kSetMinSize = 8;

[[noreturn]] void fail(const std::string& what) {
  throw forms::Failure("cannot draw on the Wayland window: " + what);
}

struct Globals {
  wl_shm* shm = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t /*version*/) {
  auto* globals = static_cast<Globals*>(data);
  if (!globals->shm && std::string_view(interface) == wl_shm_interface.name) {
    globals->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};

}  // namespace

WaylandCanvas::WaylandCanvas(SDL_Window* window) : window_(window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
    fail(std::string("not a Wayland window: ") + SDL_GetError());
  }
  display_ = info.info.wl.display;
  surface_ = info.info.wl.surface;
  queue_ = wl_display_create_queue(display_);
  if (!queue_) fail("no event queue");
  // The registry and everything bound through it answer on our own queue.
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  if (!display) {
    wl_event_queue_destroy(queue_);
    fail("no display wrapper");
  }
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue_);
  wl_registry* registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  Globals globals;
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  const int sent = wl_display_roundtrip_queue(display_, queue_);
  wl_registry_destroy(registry);
  shm_ = globals.shm;
  if (sent < 0 || !shm_) {
    if (shm_) wl_shm_destroy(shm_);
    wl_event_queue_destroy(queue_);
    fail("the compositor offers no shared memory");
  }
}

WaylandCanvas::~WaylandCanvas() {
  destroyBuffer();
  wl_shm_destroy(shm_);
  wl_display_flush(display_);
  wl_event_queue_destroy(queue_);
}

void WaylandCanvas::pixelSize(int& w, int& h) const {
  sdl::windowSizeInPixels(window_, &w, &h);
}

bool WaylandCanvas::holdsCurrentSize() const {
  int w = 0, h = 0;
  pixelSize(w, h);
  return current_.surface && current_.surface->w == w && current_.surface->h == h;
}

SDL_Surface* WaylandCanvas::drawable() {
  // Releases that have arrived are waiting on our queue.
  if (wl_display_dispatch_queue_pending(display_, queue_) < 0) fail("the connection broke");
  if (!holdsCurrentSize() || current_.busy) {
    int w = 0, h = 0;
    pixelSize(w, h);
    allocate(w, h);
  }
  return current_.surface.get();
}

// A buffer the compositor still reads may be destroyed: it keeps what it has
// until the window is given new pixels.
void WaylandCanvas::destroyBuffer() {
  current_.surface.reset();
  if (current_.buffer) wl_buffer_destroy(current_.buffer);
  if (current_.pixels) munmap(current_.pixels, current_.bytes);
  current_ = Buffer{};
}

void WaylandCanvas::allocate(int w, int h) {
  destroyBuffer();
  if (w <= 0 || h <= 0) fail("the window has no size");
  const int stride = w * 4;
  const std::size_t bytes = std::size_t(stride) * std::size_t(h);
  const int fd = memfd_create("launcher-window", MFD_CLOEXEC);
  if (fd < 0) fail(std::string("no shared memory: ") + std::strerror(errno));
  void* pixels = MAP_FAILED;
  if (ftruncate(fd, off_t(bytes)) == 0) {
    pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (pixels == MAP_FAILED) {
    const int error = errno;
    close(fd);
    fail(std::string("no shared memory: ") + std::strerror(error));
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int(bytes));
  current_.buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);  // the compositor has its own
  current_.pixels = pixels;
  current_.bytes = bytes;
  static constexpr wl_buffer_listener kBufferListener{&WaylandCanvas::onRelease};
  wl_buffer_add_listener(current_.buffer, &kBufferListener, this);
  // XRGB8888 in the machine's byte order, as SDL names it.
  current_.surface.reset(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, stride, SDL_PIXELFORMAT_RGB888));
  if (!current_.surface) fail(SDL_GetError());
}

void WaylandCanvas::onRelease(void* data, wl_buffer* buffer) {
  auto* canvas = static_cast<WaylandCanvas*>(data);
  if (buffer == canvas->current_.buffer) canvas->current_.busy = false;
}

void WaylandCanvas::commit() {
  if (!current_.buffer) return;
  int w = 0;
  SDL_GetWindowSize(window_, &w, nullptr);
  // Pixels to each of the window's units; else the compositor would take the
  // buffer for a window that much larger.
  if (w > 0 && current_.surface->w % w == 0 &&
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= kBufferScaleSince) {
    wl_surface_set_buffer_scale(surface_, current_.surface->w / w);
  }
  wl_surface_attach(surface_, current_.buffer, 0, 0);
  wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(surface_);
  current_.busy = true;
  wl_display_flush(display_);
}

// SDL's own SDL_SetWindowMinimumSize would commit the surface at once, still
// without a buffer, once the compositor has configured it: mutter takes that
// for a window without geometry and warns that it will end such a client.
// Sent here they go with the window's first pixels instead.
void WaylandCanvas::holdSize(int w, int h) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || !info.info.wl.xdg_toplevel) {
    // Decorated by libdecor, which keeps the toplevel to itself.
    SDL_SetWindowMinimumSize(window_, w, h);
    SDL_SetWindowMaximumSize(window_, w, h);
    return;
  }
  auto* toplevel = reinterpret_cast<wl_proxy*>(info.info.wl.xdg_toplevel);
  const std::uint32_t version = wl_proxy_get_version(toplevel);
  wl_proxy_marshal_flags(toplevel, kSetMaxSize, nullptr, version, 0, w, h);
  wl_proxy_marshal_flags(toplevel, kSetMinSize, nullptr, version, 0, w, h);
}

// A compositor answers a window's first frame with a configure event. Its
// acknowledgement takes effect only with the window's next commit, and a
// compositor that applies changes in transactions (sway) keeps the window out
// of sight and deaf to clicks until then, or until its timeout (200 ms). It
// sends that answer once it has handled the frame, after the reply to a first
// round trip at the latest: a second one has it read.
void WaylandCanvas::awaitFirstAnswer() {
  for (int i = 0; i < 2; ++i) {
    if (wl_display_roundtrip_queue(display_, queue_) < 0) fail("the connection broke");
  }
}

bool WaylandCanvas::connectionLost() const {
  return wl_display_get_error(display_) != 0;
}

}  // namespace sdl_video
