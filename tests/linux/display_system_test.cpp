// Which display system the launcher shows its window on, by the environment.
#include "os/posix/display_system.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/failure.h"

namespace {

using os::DisplaySystem;

os::Lookup lookupIn(const std::map<std::string, std::string>& environment) {
  return [environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
}

struct Case {
  const char* what;
  std::map<std::string, std::string> environment;
  DisplaySystem chosen;
};

TEST(DisplaySystem, IsChosenAsAskedThenByTheDisplaysNamed) {
  const Case cases[] = {
      {"X11 alone", {{"DISPLAY", ":0"}}, DisplaySystem::X11},
      {"Wayland alone", {{"WAYLAND_DISPLAY", "wayland-0"}}, DisplaySystem::Wayland},
      // A Wayland desktop with Xwayland: the window is Wayland's.
      {"both", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, DisplaySystem::Wayland},
      {"an empty Wayland name", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", ""}}, DisplaySystem::X11},
      {"x11 asked for", {{"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", "w"}}, DisplaySystem::X11},
      {"x11 first of a list", {{"SDL_VIDEODRIVER", "x11,wayland"}}, DisplaySystem::X11},
      {"wayland asked for",
       {{"SDL_VIDEODRIVER", "wayland"}, {"DISPLAY", ":0"}},
       DisplaySystem::Wayland},
      // SDL's other drivers are not window systems the launcher has.
      {"another driver beside Wayland",
       {{"SDL_VIDEODRIVER", "kmsdrm"}, {"WAYLAND_DISPLAY", "w"}},
       DisplaySystem::Wayland},
      {"another driver beside X11",
       {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ":0"}},
       DisplaySystem::X11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::chooseDisplaySystem(lookupIn(c.environment)), c.chosen) << c.what;
  }
}

TEST(DisplaySystem, X11IsTriedAfterAnUnreachableWaylandWhereNamedAndNotRefused) {
  const struct {
    const char* what;
    std::map<std::string, std::string> environment;
    bool tried;
  } cases[] = {
      {"both named", {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}}, true},
      {"Wayland alone", {{"WAYLAND_DISPLAY", "w"}}, false},
      {"Wayland asked for",
       {{"SDL_VIDEODRIVER", "wayland"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}},
       false},
      {"another driver", {{"SDL_VIDEODRIVER", "kmsdrm"}, {"DISPLAY", ":0"}}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(os::x11AfterUnreachableWayland(lookupIn(c.environment)), c.tried) << c.what;
  }
}

TEST(DisplaySystem, NoneNamedIsAFailureThatSaysWhatToSet) {
  try {
    os::chooseDisplaySystem(lookupIn({}));
    FAIL() << "no failure";
  } catch (const base::Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("set DISPLAY or WAYLAND_DISPLAY"),
              std::string::npos);
  }
}

TEST(DisplaySystem, AnUnreachableDisplayIsNamed) {
  EXPECT_EQ(os::noDisplayMessage(lookupIn({{"DISPLAY", ":7"}}), "refused"),
            "cannot connect to the display (DISPLAY=:7): refused");
}

}  // namespace
