#include "os/posix/environment.h"

#include <sys/mman.h>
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

// A Compose table with no sequences, as a file every reader takes: Xlib reads
// /dev/null as well, but libxkbcommon (SDL's under Wayland) maps the file and
// refuses an empty one with a complaint on stderr. Private to this process
// and gone with it.
std::string noComposeSequences() {
  static constexpr char kTable[] = "# No sequences: the launcher takes no text input.\n";
  const int fd = ::memfd_create("no-compose-sequences", MFD_CLOEXEC);
  if (fd < 0) return "/dev/null";
  if (::write(fd, kTable, sizeof kTable - 1) != static_cast<ssize_t>(sizeof kTable - 1)) {
    ::close(fd);
    return "/dev/null";
  }
  return "/proc/self/fd/" + std::to_string(fd);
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
  // A table without sequences: neither Xlib nor libxkbcommon reads the
  // locale's, and the player's own ~/.XCompose is of no use without text input.
  static const std::string compose = noComposeSequences();
  ::setenv("XCOMPOSEFILE", compose.c_str(), 1);
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") || userBusExists()) return;
  // Not a transport libdbus knows: connecting fails at once, without a fork.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

char* const* playerEnvironment() {
  return saved ? saved->pointers.data() : environ;
}

}  // namespace os
