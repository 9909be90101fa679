#include "os/posix/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/failure.h"
#include "base/ignoring_case.h"

namespace os {

using base::Failure;
using base::sameIgnoringCase;

std::optional<std::filesystem::path> findInDirectory(const std::filesystem::path& directory,
                                                     std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path exact = directory / name;
  if (fs::exists(fs::symlink_status(exact, error)) || name.find('/') != std::string_view::npos) {
    return exact;
  }
  std::optional<fs::path> found;
  // A directory that cannot be listed, or fails half-way, has no variant:
  // error codes throughout, since the iterator's operator++ throws.
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    // Several case variants: the first in byte order, so the choice is stable.
    if (sameIgnoringCase(candidate, name) && (!found || it->path() < *found)) {
      found = it->path();
    }
  }
  return found;
}

std::string resolveLetterCase(const std::string& directory, const std::string& path) {
  const std::string base = directory.ends_with('/') ? directory : directory + '/';
  if (!path.starts_with(base)) return path;
  std::filesystem::path resolved = directory;
  std::string_view rest = std::string_view(path).substr(base.size());
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (component.empty()) continue;  // "//" as in a root's "/" + "/launch_res"
    auto found = findInDirectory(resolved, component);
    if (!found) return path;
    resolved = std::move(*found);
  }
  return resolved.string();
}

int openRegularFile(const std::string& path) {
  // Refused before any open: opening a device or a FIFO can have effects of its own.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    throw Failure(path + " is not a file");
  }
  // Checked again on what was opened, should the entry have changed since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw Failure("cannot open " + path + ": " + std::strerror(errno));
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw Failure(path + " is not a file");
  }
  return fd;  // O_NONBLOCK means nothing to a regular file's reads
}

void probeFile(std::string_view name) {
  const std::string path = findInDirectory(".", name).value_or(std::string(name)).string();
  ::close(openRegularFile(path));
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
