#pragma once

#include <functional>
#include <string>
#include <thread>

namespace os {

// Calls `changed` whenever an entry of a directory is made, removed or has
// its attributes changed: a device node appearing, and udev then granting
// access to it. A directory not there yet (no /dev/input before the first
// input device) is waited for in its parent, and watched once it is made.
// Where neither can be watched (no parent, or no inotify) nothing is, and
// watching() says so.
//
// Threads: `changed` runs on the watch's own thread, which does nothing else;
// construction and destruction belong to one thread.
class DirectoryWatch {
 public:
  DirectoryWatch(const char* directory, std::function<void()> changed);
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  bool watching() const { return thread_.joinable(); }

 private:
  void watch(const std::function<void()>& changed);
  // Adds the directory's own entries to the watch, if it is there now.
  bool watchDirectory();

  std::string directory_;
  bool inDirectory_ = false;  // its own entries are watched, not only its parent's
  int inotify_ = -1;
  int stop_ = -1;  // an eventfd: written to end the thread
  std::thread thread_;
};

}  // namespace os
