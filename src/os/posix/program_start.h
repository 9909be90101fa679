#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace os {

// Starts `name` as it is (no shell, no arguments), found in the launcher's
// own directory, then the working directory, then each entry of PATH (letter
// case aside where the exact name is absent), detached from the
// launcher: it keeps running after the launcher ends, is never waited for,
// and leaves no zombie behind. It reads /dev/null and writes where the
// launcher writes. A Windows program ("MZ") runs through `wine`
// from PATH. Throws Failure when the program cannot be started. On Linux the
// show-state has no standard meaning: a window manager decides how a new
// program's first window appears, so it is accepted and not used.
pid_t startProgram(std::string_view name, int showState,
                   const std::filesystem::path& launcherDirectory);

}  // namespace os
