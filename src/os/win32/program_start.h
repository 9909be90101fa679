#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// Starts `commandLine` as it stands, found by Windows' own search (the
// launcher's folder, the working directory, the system folders, PATH), with
// `showState` for its first window. A bare program name that is a file in
// `launcherDirectory` (UTF-8) is started from there by its full path: that
// search does not find it where the folder's path is longer than MAX_PATH.
// Returns the process id without waiting; throws Failure when it cannot be
// started.
std::int64_t startProgram(std::string_view commandLine, int showState,
                          const std::string& launcherDirectory);

}  // namespace os
