#pragma once

#include <string>
#include <string_view>

namespace os {

// Opens `name` for reading, relative to the working directory, and closes it
// at once. Throws Failure unless it is a file that can be read.
void probeFile(std::string_view name);

// The directory part of a Windows path: no trailing separator except at a
// drive's root ("C:\Games\x.exe" -> "C:\Games", "C:\x.exe" -> "C:\").
std::wstring directoryOf(std::wstring_view path);

// The directory of the running executable, in UTF-8.
std::string launcherDirectory();

}  // namespace os
