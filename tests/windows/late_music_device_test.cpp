// A music device made only when the window's thread says so: what reaches it
// before and after, and a device that cannot be made.
#include "backends/win32/late_music_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using win32_backend::LateMusicDevice;

// Records the calls that reach it.
class RecordingDevice : public forms::MusicDevice {
 public:
  explicit RecordingDevice(std::vector<std::string>& calls) : calls_(calls) {}
  std::string load(const std::string& file) override {
    calls_.push_back("load " + file);
    return "";
  }
  std::string play(std::function<void()>) override {
    calls_.push_back("play");
    return "";
  }
  void unload() override { calls_.push_back("unload"); }
  void releaseAudioDevice() override { calls_.push_back("release"); }

 private:
  std::vector<std::string>& calls_;
};

TEST(LateMusicDevice, NothingReachesTheDeviceBeforeItIsMadeAndEverythingAfter) {
  std::vector<std::string> calls;
  int made = 0;
  LateMusicDevice device([&] {
    ++made;
    return std::make_unique<RecordingDevice>(calls);
  });
  // The control's first "close", before the window shows.
  device.unload();
  device.releaseAudioDevice();
  EXPECT_NE(device.load("theme.mp3"), "");
  EXPECT_EQ(made, 0);
  device.make();
  device.make();  // once only
  EXPECT_EQ(made, 1);
  EXPECT_EQ(device.load("theme.mp3"), "");
  EXPECT_EQ(device.play([] {}), "");
  device.unload();
  device.releaseAudioDevice();
  EXPECT_EQ(calls, (std::vector<std::string>{"load theme.mp3", "play", "unload", "release"}));
}

TEST(LateMusicDevice, ADeviceThatCannotBeMadeMeansSilenceAndSaysWhy) {
  LateMusicDevice device([]() -> std::unique_ptr<forms::MusicDevice> {
    throw std::runtime_error("no notification window");
  });
  EXPECT_NO_THROW(device.make());
  EXPECT_NE(device.load("theme.mp3").find("no notification window"), std::string::npos);
  EXPECT_NE(device.play([] {}), "");
  device.unload();
  device.releaseAudioDevice();
}

}  // namespace
