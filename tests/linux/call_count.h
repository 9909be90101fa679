#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testing_support {

// Counts a watch's calls, made on its thread, for the test's to wait on.
class CallCount {
 public:
  void add() {
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  // Whether there have been more than `seen` calls within 5 s.
  bool moreThan(int seen) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return count_ > seen; });
  }
  // Whether there have been no more than `seen` calls in a while: long enough
  // for a watch that would call to have called.
  bool staysAt(int seen) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, std::chrono::milliseconds(200), [&] { return count_ > seen; });
  }
  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

}  // namespace testing_support
