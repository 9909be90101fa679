#include "os/posix/directory_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "call_count.h"
#include "temp_dir.h"

namespace {

using testing_support::CallCount;

// A device node appearing, udev granting access to it, and its going.
TEST(DirectoryWatch, TellsOfEntriesMadeChangedAndRemoved) {
  testing_support::TempDir dir;
  CallCount calls;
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

// No /dev/input yet (a machine with no input device so far): its making is
// told, and from then on its own entries.
TEST(DirectoryWatch, ADirectoryNotThereYetIsWatchedOnceMade) {
  testing_support::TempDir dir;
  CallCount calls;
  const auto input = dir / "input";
  os::DirectoryWatch watch(input.c_str(), [&] { calls.add(); });
  ASSERT_TRUE(watch.watching());
  std::filesystem::create_directory(input);
  ASSERT_TRUE(calls.moreThan(0)) << "directory made";
  const int seen = calls.count();
  std::ofstream(input / "event0").put('x');
  EXPECT_TRUE(calls.moreThan(seen)) << "entry made in it";
}

// Nothing to wait in either: nothing is watched and nothing waits.
TEST(DirectoryWatch, ADirectoryWithoutParentIsNotWatched) {
  testing_support::TempDir dir;
  os::DirectoryWatch watch((dir / "absent" / "input").c_str(), [] { FAIL() << "called"; });
  EXPECT_FALSE(watch.watching());
}

}  // namespace
