#include "os/posix/directory_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Counts the watch's calls, from its thread, for the test's to wait on.
class Calls {
 public:
  void add() {
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  // Whether there have been more than `seen` calls within 5 s.
  bool moreThan(int seen) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] { return count_ > seen; });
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

// A device node appearing, udev granting access to it, and its going.
TEST(DirectoryWatch, TellsOfEntriesMadeChangedAndRemoved) {
  testing_support::TempDir dir;
  Calls calls;
  os::DirectoryWatch watch(dir.path().c_str(), [&] { calls.add(); });
  ASSERT_TRUE(watch.watching());
  const auto node = dir / "event7";
  std::ofstream(node).put('x');
  ASSERT_TRUE(calls.moreThan(0)) << "made";
  int seen = calls.count();
  chmod(node.c_str(), 0660);
  ASSERT_TRUE(calls.moreThan(seen)) << "attributes";
  seen = calls.count();
  std::filesystem::remove(node);
  EXPECT_TRUE(calls.moreThan(seen)) << "removed";
}

// No /dev/input (a container, say): nothing is watched and nothing waits.
TEST(DirectoryWatch, ADirectoryThatIsNotThereIsNotWatched) {
  testing_support::TempDir dir;
  os::DirectoryWatch watch((dir / "absent").c_str(), [] { FAIL() << "called"; });
  EXPECT_FALSE(watch.watching());
}

}  // namespace
