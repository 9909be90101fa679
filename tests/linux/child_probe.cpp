// A stand-in for a started program: writes what it was given to the file
// named by CHILD_PROBE_OUT, then ends.
//   fds 0 1 2          its open descriptors
//   ignored 13         the signals it starts with ignored
//   stdio /dev/null /dev/pts/0 pipe:[123]
//                      what its descriptors 0, 1 and 2 are ("closed" for none)
//   NAME=VALUE ...     its environment, one entry a line
#include <dirent.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

extern char** environ;

int main() {
  const char* out = std::getenv("CHILD_PROBE_OUT");
  if (!out) return 2;
  std::string fds = "fds";
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return 2;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || std::stoi(name) == ::dirfd(dir)) continue;
    fds.append(" ").append(name);
  }
  ::closedir(dir);
  std::string ignored = "ignored";
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
      ignored.append(" ").append(std::to_string(signal));
    }
  }
  std::string stdio = "stdio";
  for (const char* fd : {"/proc/self/fd/0", "/proc/self/fd/1", "/proc/self/fd/2"}) {
    char target[4096];
    const ssize_t length = ::readlink(fd, target, sizeof target);
    stdio.append(" ").append(length < 0 ? std::string("closed") : std::string(target, length));
  }
  // Written whole at the end, so that a reader never sees half of it.
  const std::string partial = std::string(out) + ".part";
  {
    std::ofstream record(partial);
    record << fds << '\n' << ignored << '\n' << stdio << '\n';
    for (char** entry = environ; *entry; ++entry) record << *entry << '\n';
  }
  return std::rename(partial.c_str(), out) == 0 ? 0 : 2;
}
