// The desktop's DPI read from X resource strings, as Xlib holds RESOURCE_MANAGER.
#include "backends/x11/xft_dpi.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Case {
  const char* resources;
  std::optional<double> dpi;
};

TEST(XftDpi, ReadsTheDesktopsSettingAsXftDoes) {
  const Case cases[] = {
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {"Xft.dpi:\t192\n", 192},
      // As desktops write it, among other settings.
      {"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi: 96.5", 96.5},
      {"  Xft.dpi  :   120  \n", 120},
      // Loose bindings match as well; the last of two settings holds.
      {"*dpi: 168\n", 168},
      {"Xft.dpi: 192\nXft.dpi: 144\n", 144},
      // Nothing usable.
      {"Xcursor.size: 48\nXTerm*faceSize: 11\n", std::nullopt},
      {"Xft.dpi:\n", std::nullopt},
      {"Xft.dpi: large\n", std::nullopt},
      {"Xft.dpi: 0\n", std::nullopt},
      {"Xft.dpi: -96\n", std::nullopt},
      {"Xft.dpi: nan\n", std::nullopt},
      {"Xft.dpi: inf\n", std::nullopt},
      {"Xft.dpi 192\n", std::nullopt},
  };
  for (const auto& [resources, dpi] : cases) {
    EXPECT_EQ(x11_shell::xftDpi(resources), dpi) << (resources ? resources : "(none)");
  }
}

}  // namespace
