// The MCI music device alone, on the program's main thread: no worker, no
// multimedia control. What mci_music_test checks through the control, so
// that a fault shows whether it is the device's or the control's.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "backends/win32/mci_music_device.h"
#include "message_pump.h"
#include "os/win32/files.h"

namespace {

using win32_backend::MciMusicDevice;

TEST(MciDevice, AMissingFileIsReportedByName) {
  MciMusicDevice device;
  const std::string problem = device.load(os::launcherDirectory() + "/launch_res/missing.mp3");
  EXPECT_NE(problem.find("missing.mp3"), std::string::npos) << problem;
  EXPECT_NE(device.play([] {}), "") << "nothing is loaded to play";
}

// The notice that the theme has played out reaches the finished hook through
// this thread's messages, once.
TEST(MciDevice, TheThemeEndsWithOneNoticeOrSaysWhyNot) {
  MciMusicDevice device;
  if (const std::string problem = device.load(os::launcherDirectory() + "/launch_res/dvremar1.mp3");
      !problem.empty()) {
    GTEST_SKIP() << "the theme cannot be opened here: " << problem;
  }
  int notices = 0;
  ASSERT_EQ(device.play([&] { ++notices; }), "");
  EXPECT_TRUE(pumpUntil([&] { return notices > 0; }, std::chrono::seconds(10)));
  EXPECT_FALSE(pumpUntil([&] { return notices > 1; }, std::chrono::seconds(1)));
}

}  // namespace
