#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace os {

// Calls `woke` when a watched device node has input: a game controller's
// evdev or hidraw node. Each node is opened with a descriptor of the watch's
// own; those devices give every open descriptor its own copy of the input, so
// what the watch reads (and discards) is not taken from the program's reader.
// After a call, `woke` is not called again until acknowledge(): a stick in
// motion makes one call per read of the reader's, not one per report. A node
// that cannot be opened is not watched; one that goes (unplugged) stops being
// watched, and that calls `woke` too, so that its reader learns that it must
// now ask by itself.
//
// Threads: `woke` runs on the watch's own thread, which does nothing else.
// Everything else (construction, destruction and every member function)
// belongs to one thread, the owner's. The owner opens the nodes' descriptors;
// only the watch's thread closes them (never while it polls them), until the
// destructor has joined it.
class DeviceInputWatch {
 public:
  explicit DeviceInputWatch(std::function<void()> woke);
  ~DeviceInputWatch();
  DeviceInputWatch(const DeviceInputWatch&) = delete;
  DeviceInputWatch& operator=(const DeviceInputWatch&) = delete;

  // Starts watching `node` (if it is not watched already); false where it is
  // no path from the root, cannot be opened, or no thread could be started.
  bool add(const std::string& node);
  void remove(const std::string& node);
  bool watches(const std::string& node) const;
  // The last call to `woke` has been answered (the input read): input that
  // came since, or comes next, calls it again.
  void acknowledge();

 private:
  void watch();
  // Discards what `descriptor` has to read; false once it has no more to give.
  static bool drain(int descriptor);
  void drop(const std::string& node, int descriptor);
  void nudge() const;

  std::function<void()> woke_;
  int nudge_ = -1;  // an eventfd: nodes added or removed, acknowledged, or stopping
  std::atomic<bool> stopping_{false};
  std::atomic<bool> unanswered_{false};
  mutable std::mutex mutex_;
  std::map<std::string, int> nodes_;  // guarded by mutex_: each node's descriptor
  std::vector<int> closing_;          // guarded by mutex_: removed, for the thread to close
  std::thread thread_;
};

}  // namespace os
