/* The least a Wayland program does to show the launcher's window: plain
 * libwayland-client, one connection, the compositor, shared memory and
 * xdg-shell bound, an 800x598 toplevel (the launcher's title and app id, its
 * size fixed as the launcher's is), and on the first configure a picture of
 * the window's size drawn in the program's own memory (shared with the
 * compositor through a memfd), attached and committed. Nothing else: no
 * seat, cursor, decorations, fonts or toolkit. Its time to that commit is the
 * floor on Wayland that the launcher's is compared with (bench/run_wayland.sh).
 * Stays until SIGTERM, and ends then with status 0. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

enum { kWidth = 800, kHeight = 598, kStride = kWidth * 4 };

/* Older kernels' headers lack it; such kernels refuse it, which costs nothing. */
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

struct floor {
  struct wl_compositor* compositor;
  struct wl_shm* shm;
  struct xdg_wm_base* wm_base;
  struct wl_surface* surface;
  struct xdg_surface* xdg_surface;
  int shown;
};

static void onTerm(int signal) {
  (void)signal;
  _exit(0);
}

_Noreturn static void fail(const char* what) {
  fprintf(stderr, "wl_floor: %s\n", what);
  exit(1);
}

static void ping(void* data, struct xdg_wm_base* wm_base, uint32_t serial) {
  (void)data;
  xdg_wm_base_pong(wm_base, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {.ping = ping};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)version;
  struct floor* floor = data;
  /* Version 1 of each is all it uses. */
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    floor->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    floor->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
    floor->wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    xdg_wm_base_add_listener(floor->wm_base, &wm_base_listener, floor);
  }
}
static void globalRemove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}
static const struct wl_registry_listener registry_listener = {.global = global,
                                                               .global_remove = globalRemove};

/* A picture of the window's size, in a memfd the compositor maps too. */
static struct wl_buffer* drawPicture(struct wl_shm* shm) {
  const size_t size = (size_t)kStride * kHeight;
  const int fd = memfd_create("wl_floor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, (off_t)size) != 0) fail("no shared memory");
  uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) fail("cannot map the shared memory");
  /* The pages made in one call, not one fault each as they are first written:
   * the launcher does the same for its frame. */
  if (madvise(pixels, size, MADV_POPULATE_WRITE) != 0 && errno != EINVAL) fail("madvise");
  /* A gradient, so that no part of it passes for an unpainted window. */
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      pixels[y * kWidth + x] = (uint32_t)(x * 255 / (kWidth - 1)) << 16 |
                               (uint32_t)(y * 255 / (kHeight - 1)) << 8 | 0x70;
    }
  }
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)size);
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, kStride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

static void configure(void* data, struct xdg_surface* xdg_surface, uint32_t serial) {
  struct floor* floor = data;
  xdg_surface_ack_configure(xdg_surface, serial);
  /* Later configures only change what the fixed size ignores. */
  if (floor->shown) return;
  floor->shown = 1;
  wl_surface_attach(floor->surface, drawPicture(floor->shm), 0, 0);
  wl_surface_damage(floor->surface, 0, 0, kWidth, kHeight);
  wl_surface_commit(floor->surface);
}
static const struct xdg_surface_listener xdg_surface_listener = {.configure = configure};

static void toplevelConfigure(void* data, struct xdg_toplevel* toplevel, int32_t width,
                              int32_t height, struct wl_array* states) {
  (void)data;
  (void)toplevel;
  (void)width;
  (void)height;
  (void)states;
}
static void toplevelClose(void* data, struct xdg_toplevel* toplevel) {
  (void)data;
  (void)toplevel;
  exit(0);
}
static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevelConfigure,
                                                               .close = toplevelClose};

int main(void) {
  signal(SIGTERM, onTerm);
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) fail("cannot connect to the Wayland display");
  struct floor floor = {0};
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &floor);
  if (wl_display_roundtrip(display) < 0) fail("the display went away");
  if (!floor.compositor || !floor.shm || !floor.wm_base) fail("no wl_compositor, wl_shm or xdg_wm_base");

  floor.surface = wl_compositor_create_surface(floor.compositor);
  floor.xdg_surface = xdg_wm_base_get_xdg_surface(floor.wm_base, floor.surface);
  xdg_surface_add_listener(floor.xdg_surface, &xdg_surface_listener, &floor);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(floor.xdg_surface);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, &floor);
  xdg_toplevel_set_title(toplevel, "z");
  xdg_toplevel_set_app_id(toplevel, "launcher");
  xdg_toplevel_set_min_size(toplevel, kWidth, kHeight);
  xdg_toplevel_set_max_size(toplevel, kWidth, kHeight);
  /* The first commit carries no buffer: it asks for the first configure. */
  wl_surface_commit(floor.surface);
  while (wl_display_dispatch(display) >= 0) {
  }
  fail("the display went away");
}
