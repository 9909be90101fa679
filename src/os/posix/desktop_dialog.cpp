#include "os/posix/desktop_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "os/posix/environment.h"

namespace os {
namespace {

// The program's exit status, or -1 where it could not be started.
int runAndWait(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  const int error = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(),
                                   const_cast<char* const*>(playerEnvironment()));
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool showDesktopDialog(std::string_view title, std::string_view text) {
  const std::string t(title), m(text);
  // Exit status 127: the shell's "not found" of a wrapper script, as good as none.
  for (auto argv :
       {std::vector<std::string>{"zenity", "--error", "--no-markup", "--title", t, "--text", m},
        std::vector<std::string>{"kdialog", "--title", t, "--error", m}}) {
    const int status = runAndWait(std::move(argv));
    if (status >= 0 && status != 127) return true;
  }
  return false;
}

}  // namespace os
