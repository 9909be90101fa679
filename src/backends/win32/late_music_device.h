#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "forms/music_device.h"

namespace win32_backend {

// A music device that is made only when make() is called: the window's
// thread makes the theme's MCI device (and so its notification window) once
// the first frame is out, not during the load handler. Until then the calls
// that may come first (the control's first "close": unload, release) do
// nothing; a load finds no device. A device that cannot be made means
// silence: its load then tells why.
//
// Threads: make() and destruction on the thread that the device needs (the
// window's), the MusicDevice calls on the control's worker. The device is
// handed over through device_; problem_ is written before the host opens the
// music (which orders it before any load).
class LateMusicDevice : public forms::MusicDevice {
 public:
  using Factory = std::function<std::unique_ptr<forms::MusicDevice>()>;

  explicit LateMusicDevice(Factory make) : make_(std::move(make)) {}

  void make();

  std::string load(const std::string& file) override;
  std::string play(std::function<void()> finished) override;
  void unload() override;
  void releaseAudioDevice() override;

 private:
  Factory make_;
  std::unique_ptr<forms::MusicDevice> owned_;
  std::atomic<forms::MusicDevice*> device_ = nullptr;
  std::string problem_ = "the music device is not made yet";
};

}  // namespace win32_backend
