#pragma once

#include <cstdint>
#include <string_view>

namespace os {

// Starts `commandLine` as it stands, found by Windows' own search (the
// launcher's folder, the working directory, the system folders, PATH), with
// `showState` for its first window. Returns the process id without waiting;
// throws Failure when it cannot be started.
std::int64_t startProgram(std::string_view commandLine, int showState);

}  // namespace os
