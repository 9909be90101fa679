#include "os/posix/device_input_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace os {

DeviceInputWatch::DeviceInputWatch(std::function<void()> woke) : woke_(std::move(woke)) {
  nudge_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (nudge_ >= 0) thread_ = std::thread([this] { watch(); });
}

DeviceInputWatch::~DeviceInputWatch() {
  if (thread_.joinable()) {
    stopping_ = true;
    nudge();
    thread_.join();
  }
  for (const auto& [node, descriptor] : nodes_) close(descriptor);
  for (int descriptor : closing_) close(descriptor);
  if (nudge_ >= 0) close(nudge_);
}

bool DeviceInputWatch::add(const std::string& node) {
  // Only a node named from the root: a library's other names for a device
  // (libusb's "bus:address:interface") could name a file of the working directory.
  if (!thread_.joinable() || node.empty() || node.front() != '/') return false;
  {
    std::lock_guard lock(mutex_);
    if (nodes_.count(node)) return true;
  }
  const int descriptor = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  {
    std::lock_guard lock(mutex_);
    nodes_.emplace(node, descriptor);
  }
  nudge();
  return true;
}

void DeviceInputWatch::remove(const std::string& node) {
  {
    std::lock_guard lock(mutex_);
    const auto found = nodes_.find(node);
    if (found == nodes_.end()) return;
    closing_.push_back(found->second);
    nodes_.erase(found);
  }
  nudge();
}

bool DeviceInputWatch::watches(const std::string& node) const {
  std::lock_guard lock(mutex_);
  return nodes_.count(node) != 0;
}

void DeviceInputWatch::acknowledge() {
  if (unanswered_.exchange(false)) nudge();
}

void DeviceInputWatch::nudge() const {
  const std::uint64_t one = 1;
  (void)!write(nudge_, &one, sizeof(one));
}

void DeviceInputWatch::watch() {
  std::vector<pollfd> polled;
  std::vector<std::string> names;  // polled[i + 1]'s node
  for (;;) {
    polled.assign(1, {nudge_, POLLIN, 0});
    names.clear();
    {
      std::lock_guard lock(mutex_);
      for (int descriptor : closing_) close(descriptor);
      closing_.clear();
      // Until the last call is answered only a node's going is looked for
      // (poll reports hang-ups and errors whatever is asked).
      const short events = unanswered_ ? 0 : POLLIN;
      for (const auto& [node, descriptor] : nodes_) {
        polled.push_back({descriptor, events, 0});
        names.push_back(node);
      }
    }
    if (poll(polled.data(), polled.size(), -1) < 0) continue;  // EINTR
    if (polled[0].revents) {
      std::uint64_t count;
      (void)!read(nudge_, &count, sizeof(count));
      if (stopping_) return;
      continue;  // the nodes or the answer changed: polled anew
    }
    bool tell = false;
    for (std::size_t i = 1; i < polled.size(); ++i) {
      const short got = polled[i].revents;
      if (!got) continue;
      if ((got & (POLLERR | POLLHUP | POLLNVAL)) || !drain(polled[i].fd)) {
        drop(names[i - 1], polled[i].fd);
      }
      tell = true;
    }
    if (tell && !unanswered_.exchange(true)) woke_();
  }
}

bool DeviceInputWatch::drain(int descriptor) {
  // Large enough for many evdev events or one hidraw report a read.
  char bytes[4096];
  for (;;) {
    const ssize_t got = read(descriptor, bytes, sizeof(bytes));
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

void DeviceInputWatch::drop(const std::string& node, int descriptor) {
  std::lock_guard lock(mutex_);
  const auto found = nodes_.find(node);
  // Removed meanwhile, the descriptor is on closing_ already.
  if (found == nodes_.end() || found->second != descriptor) return;
  close(descriptor);
  nodes_.erase(found);
}

}  // namespace os
