#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where a bare program name is looked for, in order: the launcher's own
// directory, the working directory, then each entry of PATH.
std::vector<std::filesystem::path> programSearchPath(
    const std::filesystem::path& launcherDirectory);

// The program file `name` in the first directory that has it, letter case
// aside; only regular files count.
std::optional<std::filesystem::path> findProgram(std::string_view name,
                                                 const std::vector<std::filesystem::path>& path);

// Starts `name` as it is (no shell, no arguments), detached from the
// launcher: it keeps running after the launcher ends, is never waited for,
// and leaves no zombie behind. A Windows program ("MZ") runs through `wine`
// from PATH. Throws Failure when the program cannot be started. On Linux the
// show-state has no standard meaning: a window manager decides how a new
// program's first window appears, so it is accepted and not used.
pid_t startProgram(std::string_view name, int showState,
                   const std::filesystem::path& launcherDirectory);

}  // namespace platform
