#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "backends/win32/mci_music_device.h"
#include "forms/multimedia_control.h"
#include "message_pump.h"
#include "os/win32/files.h"
#include "theme_sequence.h"

namespace {

using forms::MultimediaControl;
using testing_support::kWritesToOpen;
using testing_support::writeThemeSequence;
using win32_backend::MciMusicDevice;

class MciMusic : public testing::Test {
 protected:
  void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(MciMusic, AMissingFileIsRecordedNotRaised) {
  MultimediaControl control(std::make_unique<MciMusicDevice>());
  writeThemeSequence(control, os::launcherDirectory() + "/launch_res/missing.mp3", kWritesToOpen);
  EXPECT_FALSE(control.isOpen());
  EXPECT_NE(control.error().find("missing.mp3"), std::string::npos) << control.error();
}

// Where the system has an audio device the theme plays once and ends;
// without one, the problem is recorded and nothing waits for it.
TEST_F(MciMusic, TheThemePlaysOnceOrSaysWhyNot) {
  MultimediaControl control(std::make_unique<MciMusicDevice>());
  writeThemeSequence(control, os::launcherDirectory() + "/launch_res/dvremar1.mp3");
  if (!control.isOpen()) {
    EXPECT_NE(control.error(), "");
    GTEST_SKIP() << "no audio device: " << control.error();
  }
  EXPECT_EQ(control.error(), "");
  EXPECT_TRUE(control.isPlaying());
  // The theme lasts 3 s: it has played out after 10, and is not repeated.
  EXPECT_TRUE(pumpUntil([&] { return !control.isPlaying(); }, std::chrono::seconds(10)));
  EXPECT_FALSE(pumpUntil([&] { return control.isPlaying(); }, std::chrono::seconds(1)));
}

}  // namespace
