#include "os/posix/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "forms/failure.h"
#include "forms/ignoring_case.h"

namespace os {

using forms::Failure;
using forms::sameIgnoringCase;

std::optional<std::filesystem::path> findInDirectory(const std::filesystem::path& directory,
                                                     std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path exact = directory / name;
  if (fs::exists(fs::symlink_status(exact, error)) || name.find('/') != std::string_view::npos) {
    return exact;
  }
  std::optional<fs::path> found;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string candidate = entry.path().filename().string();
    // Several case variants: the first in byte order, so the choice is stable.
    if (sameIgnoringCase(candidate, name) && (!found || entry.path() < *found)) {
      found = entry.path();
    }
  }
  return found;
}

void probeFile(std::string_view name) {
  const std::string path = findInDirectory(".", name).value_or(std::string(name)).string();
  // Non-blocking, so that a FIFO of that name cannot hang start-up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw Failure("cannot open " + path + ": " + std::strerror(errno));
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!regular) throw Failure(path + " is not a file");
}

std::string directoryOf(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string launcherDirectory() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw Failure("cannot find the launcher: " + error.message());
  return directoryOf(exe.string());
}

}  // namespace os
