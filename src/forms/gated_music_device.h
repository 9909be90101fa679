#pragma once

#include <future>
#include <memory>

#include "forms/forwarding_music_device.h"

namespace forms {

// A music device that takes nothing (no library, no audio device, no file)
// before `open` is resolved: true once the window's first frame is on the
// screen, so that none of that work competes with it; false when the program
// ends first, and then nothing plays. Only loading waits.
class GatedMusicDevice : public ForwardingMusicDevice {
 public:
  GatedMusicDevice(std::unique_ptr<MusicDevice> device, std::shared_future<bool> open)
      : ForwardingMusicDevice(std::move(device)), open_(std::move(open)) {}

  std::string load(const std::string& file) override {
    if (!open_.get()) return "no music: the program ended before its window showed";
    return ForwardingMusicDevice::load(file);
  }

 private:
  std::shared_future<bool> open_;
};

}  // namespace forms
