// The MCI music device alone, on the program's main thread: no worker, no
// multimedia control. What mci_music_test checks through the control, so
// that a fault shows whether it is the device's or the control's.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <chrono>
#include <ostream>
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

// The id MCI gave the one device this program has open.
unsigned openDeviceId() {
  wchar_t alias[128] = {};
  if (mciSendStringW(L"sysinfo all name 1 open", alias, 128, nullptr) != 0) return 0;
  return mciGetDeviceIDW(alias);
}

// A "played out" notice of an earlier play that is still queued when the next
// play begins is not the next play's, even where it names the same device.
struct LateNotice {
  const char* name;
  bool closedBetween;  // the device was closed and opened again: MCI reuses its id
  bool namesDevice;    // Windows names the device in its notices; Wine does not
  friend void PrintTo(const LateNotice& c, std::ostream* out) { *out << c.name; }
};

class MciLateNotice : public testing::TestWithParam<LateNotice> {};

TEST_P(MciLateNotice, IsNotTakenForTheNextPlays) {
  const LateNotice& c = GetParam();
  const std::string theme = os::launcherDirectory() + "/launch_res/dvremar1.mp3";
  MciMusicDevice device;
  if (const std::string problem = device.load(theme); !problem.empty()) {
    GTEST_SKIP() << "the theme cannot be opened here: " << problem;
  }
  int earlier = 0, next = 0;
  ASSERT_EQ(device.play([&] { ++earlier; }), "");
  const HWND notices = FindWindowExW(HWND_MESSAGE, nullptr, L"LauncherMciNotify", nullptr);
  ASSERT_NE(notices, nullptr);
  const unsigned id = c.namesDevice ? openDeviceId() : 0;
  if (c.namesDevice) {
    ASSERT_NE(id, 0u);
  }
  // As MCI queues it when the earlier play ends just before the next begins.
  ASSERT_TRUE(PostMessageW(notices, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, id));
  if (c.closedBetween) {
    device.unload();
    ASSERT_EQ(device.load(theme), "");
    if (c.namesDevice) {
      ASSERT_EQ(openDeviceId(), id) << "MCI gave the device another id";
    }
  }
  ASSERT_EQ(device.play([&] { ++next; }), "");
  // The theme lasts 3 s: nothing of this play's can have ended within 1 s.
  EXPECT_FALSE(pumpUntil([&] { return earlier + next > 0; }, std::chrono::seconds(1)))
      << "earlier " << earlier << ", next " << next;
  EXPECT_TRUE(pumpUntil([&] { return next > 0; }, std::chrono::seconds(10)));
  EXPECT_FALSE(pumpUntil([&] { return next > 1; }, std::chrono::seconds(1)));
  EXPECT_EQ(earlier, 0);
}

INSTANTIATE_TEST_SUITE_P(Plays, MciLateNotice,
                         testing::Values(LateNotice{"ReopenedDeviceOfTheSameId", true, true},
                                         LateNotice{"SameDeviceNamingNone", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
