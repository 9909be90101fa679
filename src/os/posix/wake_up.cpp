#include "os/posix/wake_up.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/failure.h"

namespace os {

WakeUp::WakeUp() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) throw base::Failure(std::string("eventfd: ") + std::strerror(errno));
}

WakeUp::~WakeUp() {
  ::close(fd_);
}

void WakeUp::wake() {
  const std::uint64_t one = 1;
  // A full counter (never, in practice) wakes the loop all the same.
  [[maybe_unused]] const auto written = ::write(fd_, &one, sizeof one);
}

void WakeUp::clear() {
  std::uint64_t count = 0;
  [[maybe_unused]] const auto read = ::read(fd_, &count, sizeof count);
}

}  // namespace os
