#include "backends/win32/late_music_device.h"

#include <exception>
#include <utility>

namespace win32_backend {

void LateMusicDevice::make() {
  if (owned_ || !make_) return;
  try {
    owned_ = std::exchange(make_, nullptr)();
  } catch (const std::exception& e) {
    problem_ = std::string("no music device: ") + e.what();
    return;
  }
  device_ = owned_.get();
}

std::string LateMusicDevice::load(const std::string& file) {
  forms::MusicDevice* device = device_;
  return device ? device->load(file) : problem_;
}

std::string LateMusicDevice::play(std::function<void()> finished) {
  forms::MusicDevice* device = device_;
  return device ? device->play(std::move(finished)) : problem_;
}

void LateMusicDevice::unload() {
  if (forms::MusicDevice* device = device_) device->unload();
}

void LateMusicDevice::releaseAudioDevice() {
  if (forms::MusicDevice* device = device_) device->releaseAudioDevice();
}

}  // namespace win32_backend
