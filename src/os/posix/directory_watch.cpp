#include "os/posix/directory_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

namespace os {
namespace {

constexpr std::uint32_t kEntryChanges = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO;

}  // namespace

DirectoryWatch::DirectoryWatch(const char* directory, std::function<void()> changed)
    : directory_(directory) {
  inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  stop_ = eventfd(0, EFD_CLOEXEC);
  if (inotify_ < 0 || stop_ < 0) return;
  if (!watchDirectory()) {
    const std::string parent = std::filesystem::path(directory_).parent_path();
    if (parent.empty() || inotify_add_watch(inotify_, parent.c_str(), kEntryChanges) < 0) return;
    watchDirectory();  // made between the two tries
  }
  thread_ = std::thread([this, changed = std::move(changed)] { watch(changed); });
}

bool DirectoryWatch::watchDirectory() {
  inDirectory_ = inotify_add_watch(inotify_, directory_.c_str(), kEntryChanges) >= 0;
  return inDirectory_;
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

void DirectoryWatch::watch(const std::function<void()>& changed) {
  pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) continue;  // EINTR
    if (fds[1].revents) return;
    if (!fds[0].revents) continue;
    // What changed is asked of SDL, not read from here: the events are drained.
    alignas(inotify_event) char events[4096];
    while (read(inotify_, events, sizeof(events)) > 0) {
    }
    if (!inDirectory_) watchDirectory();
    changed();
  }
}

}  // namespace os
