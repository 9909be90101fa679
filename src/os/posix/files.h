#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// The entry `name` in `directory`: the exact name if it exists, otherwise one
// that differs only in letter case (folders copied from Windows media hold
// "DVREMAR.EXE"). Names containing a separator are taken as they are.
std::optional<std::filesystem::path> findInDirectory(const std::filesystem::path& directory,
                                                     std::string_view name);

// `path` with each component below `directory` found as findInDirectory
// finds it (exact name first); `path` as it is where it does not lie below
// `directory` or some component is missing.
std::string resolveLetterCase(const std::string& directory, const std::string& path);

// Opens `path` for reading and returns the descriptor, close-on-exec. Throws
// Failure unless it is a regular file; a FIFO or a device in a file's place
// is refused without being opened, so it cannot hang the caller.
int openRegularFile(const std::string& path);

// Opens `name` for reading, relative to the working directory (letter case
// aside), and closes it at once. Throws Failure unless it is a readable
// regular file.
void probeFile(std::string_view name);

// The directory part of an absolute path: no trailing separator except at
// the root ("/usr/bin/x" -> "/usr/bin", "/x" -> "/").
std::string directoryOf(std::string_view path);

// The directory of the running executable.
std::string launcherDirectory();

}  // namespace os
