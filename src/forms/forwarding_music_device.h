#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "forms/music_device.h"

namespace forms {

// A music device that passes every call on to another: the base of those
// that add something to one call.
class ForwardingMusicDevice : public MusicDevice {
 public:
  explicit ForwardingMusicDevice(std::unique_ptr<MusicDevice> device)
      : device_(std::move(device)) {}

  std::string load(const std::string& file) override { return device_->load(file); }
  std::string play(std::function<void()> finished) override {
    return device_->play(std::move(finished));
  }
  void unload() override { device_->unload(); }
  void releaseAudioDevice() override { device_->releaseAudioDevice(); }

 private:
  std::unique_ptr<MusicDevice> device_;
};

}  // namespace forms
