#include "os/posix/environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace os {
namespace {

struct SavedEnvironment {
  std::vector<std::string> entries;
  std::vector<char*> pointers;
};

// Written once, before any thread; read only afterwards.
SavedEnvironment* saved = nullptr;

// Where libdbus looks when no address is set, before it autolaunches.
bool userBusExists() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat info {};
  const std::string bus = std::string(runtime) + "/bus";
  return ::stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

}  // namespace

void settleLauncherEnvironment() {
  if (!saved) {
    static SavedEnvironment copy;
    for (char** entry = environ; entry && *entry; ++entry) copy.entries.emplace_back(*entry);
    for (auto& entry : copy.entries) copy.pointers.push_back(entry.data());
    copy.pointers.push_back(nullptr);
    saved = &copy;
  }
  // An empty table: Xlib reads no locale's sequences and the player's own
  // ~/.XCompose is of no use without text input.
  ::setenv("XCOMPOSEFILE", "/dev/null", 1);
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") || userBusExists()) return;
  // Not a transport libdbus knows: connecting fails at once, without a fork.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

char* const* playerEnvironment() {
  return saved ? saved->pointers.data() : environ;
}

}  // namespace os
