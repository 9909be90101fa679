#include "backends/sdl/shell/display_scale.h"

#include <SDL_syswm.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "backends/sdl/newer_sdl.h"
#include "forms/geometry.h"

namespace sdl_backend {
namespace {

using ResourceDatabase = std::unique_ptr<std::remove_pointer_t<XrmDatabase>,
                                         decltype([](XrmDatabase db) { XrmDestroyDatabase(db); })>;

// Xlib keeps the RESOURCE_MANAGER string it fetched when SDL opened the
// display: reading it costs no request to the server. Without Xft.dpi the
// desktop asks for no scale, as GTK and Qt take it. (The screen's physical
// DPI is no answer: real SDL 2 measures it, SDL 3's sdl2-compat does not.)
double x11Scale(const SDL_SysWMinfo& info) {
  if (const auto dpi = xftDpi(XResourceManagerString(info.info.x11.display))) {
    return forms::scaleForDpi(*dpi);
  }
  return 1.0;
}

DisplayScale waylandScale(SDL_Window* window) {
  int w = 0, h = 0, pixelW = 0, pixelH = 0;
  SDL_GetWindowSize(window, &w, &h);
  windowSizeInPixels(window, &pixelW, &pixelH);
  if (w <= 0 || pixelW <= 0) return {};
  return {1.0, double(pixelW) / w};
}

}  // namespace

std::optional<double> xftDpi(const char* resources) {
  if (!resources || !*resources) return std::nullopt;
  XrmInitialize();
  const ResourceDatabase db(XrmGetStringDatabase(resources));
  char* type = nullptr;
  XrmValue value{};
  // Matched as Xft itself looks the value up, so "*dpi" counts too.
  if (!db || !XrmGetResource(db.get(), "Xft.dpi", "Xft.Dpi", &type, &value) || !value.addr) {
    return std::nullopt;
  }
  // Xft reads the number at the start of the value and ignores the rest.
  const std::string text(value.addr, strnlen(value.addr, value.size));
  char* end = nullptr;
  const double dpi = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(dpi) || dpi <= 0) return std::nullopt;
  return dpi;
}

DisplayScale displayScale(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info)) {
    if (info.subsystem == SDL_SYSWM_X11) {
      const double scale = x11Scale(info);
      return {scale, scale};
    }
    if (info.subsystem == SDL_SYSWM_WAYLAND) return waylandScale(window);
  }
  return {};
}

}  // namespace sdl_backend
