#pragma once

#include <optional>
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

// A full path in the form Windows takes at any length: one of MAX_PATH
// characters or more on a drive or a share gets the "\\?\" prefix
// ("\\?\UNC\" for a share), with its '/' made '\', which Windows does not
// translate behind that prefix. Shorter, relative and prefixed paths stay as
// they are: a program started by its ordinary path sees that path as its own.
std::wstring extendedLengthPath(std::wstring_view path);

// The full path of the file `name` in `directory` (a full path), in the form
// above, if there is such a file; a folder of that name does not count.
std::optional<std::wstring> findFileIn(std::wstring_view directory, std::wstring_view name);

}  // namespace os
