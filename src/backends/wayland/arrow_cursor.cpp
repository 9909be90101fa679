/*
 * Draws the pointer's arrow by attaching a theme's cursor image to a surface of its own, which
 * show() makes once and then reuses. The theme is loaded for the output's scale and kept until
 * another scale is asked for. Where the library, the theme, the arrow or its buffer is missing,
 * show() returns before it touches the pointer.
 */
#include "backends/wayland/arrow_cursor.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdlib>
#include <string>

#include "os/posix/loaded_library.h"

namespace wayland_shell {
namespace {

constexpr int kDefaultSize = 24;  // what desktops default XCURSOR_SIZE to
constexpr std::uint32_t kBufferScaleSince = 3;

// Unset, not a number, zero, negative or above 256 gives the default of 24; "48" gives 48.
int cursorSize() {
  const char* size = std::getenv("XCURSOR_SIZE");
  const int asked = size ? std::atoi(size) : 0;
  return asked > 0 && asked <= 256 ? asked : kDefaultSize;
}

}  // namespace

struct ArrowCursor::Library {
  os::LoadedLibrary so{"libwayland-cursor.so.0", "libwayland-cursor"};
  decltype(&wl_cursor_theme_load) load = nullptr;
  decltype(&wl_cursor_theme_destroy) destroy = nullptr;
  decltype(&wl_cursor_theme_get_cursor) cursor = nullptr;
  decltype(&wl_cursor_image_get_buffer) buffer = nullptr;

  Library() {
    so.find("wl_cursor_theme_load", load);
    so.find("wl_cursor_theme_destroy", destroy);
    so.find("wl_cursor_theme_get_cursor", cursor);
    so.find("wl_cursor_image_get_buffer", buffer);
  }
};

const ArrowCursor::Library* ArrowCursor::library() {
  return os::loadedOnce<Library>();
}

// theme_ is set only after library() has answered in show(), so its result is used unchecked here.
ArrowCursor::~ArrowCursor() {
  if (theme_) library()->destroy(theme_);
  if (surface_) wl_surface_destroy(surface_);
}

void ArrowCursor::show(wl_pointer* pointer, std::uint32_t serial, int scale) {
  const Library* cursors = library();
  if (!cursors) return;
  // A size of 24 at scale 2 loads a 48-pixel theme. A failed load leaves theme_ null, so the next
  // call tries again.
  if (!theme_ || themeScale_ != scale) {
    if (theme_) cursors->destroy(theme_);
    theme_ = cursors->load(std::getenv("XCURSOR_THEME"), cursorSize() * scale, shm_);
    themeScale_ = scale;
  }
  if (!theme_) return;
  wl_cursor* arrow = cursors->cursor(theme_, "default");
  if (!arrow) arrow = cursors->cursor(theme_, "left_ptr");  // older themes' name
  if (!arrow || arrow->image_count == 0) return;
  wl_cursor_image* image = arrow->images[0];
  // The buffer belongs to the theme and goes with it; it is not destroyed here.
  wl_buffer* buffer = cursors->buffer(image);
  if (!buffer) return;
  if (!surface_) surface_ = wl_compositor_create_surface(compositor_);
  const bool scaled =
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= kBufferScaleSince;
  // A buffer scale must divide the image's size.
  const int by = scaled && image->width % scale == 0 && image->height % scale == 0 ? scale : 1;
  // The hotspot counts in surface units, not buffer pixels: 10 pixels in an image shown at scale 2
  // become 5.
  wl_pointer_set_cursor(pointer, serial, surface_, int(image->hotspot_x) / by,
                        int(image->hotspot_y) / by);
  if (scaled) wl_surface_set_buffer_scale(surface_, by);
  wl_surface_attach(surface_, buffer, 0, 0);
  wl_surface_damage(surface_, 0, 0, int(image->width), int(image->height));
  // Scale, buffer and damage stay pending until this commit applies them together.
  wl_surface_commit(surface_);
}

}  // namespace wayland_shell
