#pragma once

#include <future>
#include <memory>

#include "forms/music_device.h"

namespace forms {

// A music device that takes nothing (no library, no audio device, no file)
// before `open` is settled: true once the window's first frame is on the
// screen, so that none of that work competes with it; false when the program
// ends first, and then nothing plays. Only loading waits.
class GatedMusicDevice : public MusicDevice {
 public:
  GatedMusicDevice(std::unique_ptr<MusicDevice> device, std::shared_future<bool> open)
      : device_(std::move(device)), open_(std::move(open)) {}

  std::string load(const std::string& file) override {
    if (!open_.get()) return "no music: the program ended before its window showed";
    return device_->load(file);
  }
  std::string play(std::function<void()> finished) override {
    return device_->play(std::move(finished));
  }
  void unload() override { device_->unload(); }
  void releaseAudioDevice() override { device_->releaseAudioDevice(); }

 private:
  std::unique_ptr<MusicDevice> device_;
  std::shared_future<bool> open_;
};

}  // namespace forms
