#include "os/posix/standard_descriptors.h"

#include <fcntl.h>

#include <cerrno>

namespace os {

void openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor, so this one: those below are open by now.
    // Inheritable, as the programs the launcher starts get it. Without
    // /dev/null there is nothing better to put there, nor anywhere to say so.
    ::open("/dev/null", O_RDWR);
  }
}

}  // namespace os
