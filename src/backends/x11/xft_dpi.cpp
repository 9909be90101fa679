#include "backends/x11/xft_dpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace x11_shell {
namespace {

using ResourceDatabase = std::unique_ptr<std::remove_pointer_t<XrmDatabase>,
                                         decltype([](XrmDatabase db) { XrmDestroyDatabase(db); })>;

}  // namespace

// Without Xft.dpi the desktop asks for no scale, as GTK and Qt take it (the
// screen's physical DPI is no answer).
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

}  // namespace x11_shell
