#include "os/posix/program_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "base/failure.h"
#include "os/posix/child_reaper.h"
#include "os/posix/environment.h"
#include "os/posix/files.h"

namespace os {

using base::Failure;
namespace {

namespace fs = std::filesystem;

bool isRegularFile(const fs::path& p) {
  std::error_code error;
  return fs::is_regular_file(p, error);
}

bool isWindowsProgram(const fs::path& program) {
  char magic[2] = {};
  std::ifstream in(program, std::ios::binary);
  return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

std::vector<fs::path> pathEntries() {
  std::vector<fs::path> entries;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const auto entry = rest.substr(0, colon);
    entries.emplace_back(entry.empty() ? "." : entry);  // an empty entry means "here"
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return entries;
}

std::optional<fs::path> findWine() {
  for (const auto& dir : pathEntries()) {
    const fs::path wine = dir / "wine";
    if (isRegularFile(wine) && ::access(wine.c_str(), X_OK) == 0) return wine;
  }
  return std::nullopt;
}

pid_t spawnDetached(const std::vector<std::string>& argv) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  // Every signal back to its default, SIGPIPE too, which the launcher ignores.
  sigset_t defaults;
  sigfillset(&defaults);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Its own session: closing the launcher's terminal must not take the game down.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // Exactly the standard descriptors: the launcher's fonts, theme and audio
  // output are none of the program's business. Its input is /dev/null, as
  // for a program started from a desktop: the terminal the launcher may have
  // been started from is not the program's to read. Its output goes where
  // the launcher's does.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // Ended children nobody waited for still hold a task each: free them first.
  reapUnwatched();
  pid_t child = 0;
  const int error = ::posix_spawn(&child, args[0], &actions, &attributes, args.data(),
                                  const_cast<char* const*>(playerEnvironment()));
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) throw Failure("cannot start " + argv.back() + ": " + std::strerror(error));
  reapWhenDone(child);
  return child;
}

// Where a bare program name is looked for, in order. A working directory
// that is gone (removed while the launcher runs) is not searched.
std::vector<fs::path> programSearchPath(const fs::path& launcherDirectory) {
  std::vector<fs::path> path{launcherDirectory};
  std::error_code error;
  if (auto cwd = fs::current_path(error); !error) path.push_back(std::move(cwd));
  for (auto& entry : pathEntries()) path.push_back(std::move(entry));
  return path;
}

// The program file `name` in the first directory that has it; only regular files count.
std::optional<fs::path> findProgram(std::string_view name, const std::vector<fs::path>& path) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    return isRegularFile(fs::path(name)) ? std::optional<fs::path>(name) : std::nullopt;
  }
  for (const auto& dir : path) {
    const auto found = findInDirectory(dir, name);
    if (found && isRegularFile(*found)) return found;
  }
  return std::nullopt;
}

pid_t startFound(std::string_view name, const fs::path& launcherDirectory) {
  const auto program = findProgram(name, programSearchPath(launcherDirectory));
  if (!program) throw Failure("cannot find " + std::string(name));
  if (isWindowsProgram(*program)) {
    const auto wine = findWine();
    if (!wine) throw Failure(program->string() + " is a Windows program and Wine is not installed");
    return spawnDetached({wine->string(), program->string()});
  }
  return spawnDetached({program->string()});
}

}  // namespace

pid_t startProgram(std::string_view name, int /*showState*/, const fs::path& launcherDirectory) {
  try {
    return startFound(name, launcherDirectory);
  } catch (const fs::filesystem_error& e) {
    // Whatever the file system says, a program that cannot be started is a
    // failure to report, never the launcher's end.
    throw Failure("cannot start " + std::string(name) + ": " + e.what());
  }
}

}  // namespace os
