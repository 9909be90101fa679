#include "os/posix/directory_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>

namespace os {

DirectoryWatch::DirectoryWatch(const char* directory, std::function<void()> changed) {
  inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  stop_ = eventfd(0, EFD_CLOEXEC);
  if (inotify_ < 0 || stop_ < 0 ||
      inotify_add_watch(inotify_, directory, IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO) < 0) {
    return;
  }
  thread_ = std::thread([this, changed = std::move(changed)] { watch(changed); });
}

DirectoryWatch::~DirectoryWatch() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    (void)!write(stop_, &one, sizeof(one));
    thread_.join();
  }
  if (inotify_ >= 0) close(inotify_);
  if (stop_ >= 0) close(stop_);
}

void DirectoryWatch::watch(const std::function<void()>& changed) const {
  pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) continue;  // EINTR
    if (fds[1].revents) return;
    if (!fds[0].revents) continue;
    // What changed is asked of SDL, not read from here: the events are drained.
    alignas(inotify_event) char events[4096];
    while (read(inotify_, events, sizeof(events)) > 0) {
    }
    changed();
  }
}

}  // namespace os
