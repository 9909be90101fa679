#pragma once

#include <string>
#include <string_view>

namespace platform {

// Opens `name` for reading, relative to the working directory, and closes it
// at once. Throws Failure unless it is a readable regular file.
void probeFile(std::string_view name);

// The directory part of an absolute path: no trailing separator except at
// the root ("/usr/bin/x" -> "/usr/bin", "/x" -> "/").
std::string directoryOf(std::string_view path);

// The directory of the running executable.
std::string launcherDirectory();

}  // namespace platform
