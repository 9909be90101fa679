#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "forms/backend.h"
#include "forms/failure.h"

namespace testing_support {

// What the music devices of a FakeBackend were asked, in order, from
// whichever thread asked. `play` can be made to hang, as a device that does
// not answer, until let go.
class DeviceLog {
 public:
  void add(std::string call) {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
    }
    changed_.notify_all();
  }
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Waits up to `limit` for the device to have been asked `call` `times` times.
  bool waitForCall(const std::string& call, int times, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(
        lock, limit, [&] { return std::count(calls_.begin(), calls_.end(), call) >= times; });
  }
  void hangInPlay() {
    std::lock_guard lock(mutex_);
    hang_ = true;
  }
  void letGo() {
    {
      std::lock_guard lock(mutex_);
      hang_ = false;
    }
    changed_.notify_all();
  }
  void waitIfHanging() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !hang_; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
  bool hang_ = false;
};

class LoggingMusicDevice : public forms::MusicDevice {
 public:
  explicit LoggingMusicDevice(std::shared_ptr<DeviceLog> log) : log_(std::move(log)) {}
  std::string load(const std::string& file) override {
    log_->add("load " + file);
    return {};
  }
  std::string play(std::function<void()>) override {
    log_->add("play");
    log_->waitIfHanging();
    return {};
  }
  void unload() override { log_->add("unload"); }
  void releaseAudioDevice() override { log_->add("release"); }

 private:
  std::shared_ptr<DeviceLog> log_;
};

// Thrown where a back end would end the process on the spot.
struct EndedNow {
  int status = 0;
};

// A back end that records what the host asks of it. onShow and onBox run
// while the window is being shown and while a box is up.
class FakeBackend : public forms::Backend {
 public:
  std::string launcherDirectory() const override { return "/games/dvremar"; }
  void probeFile(std::string_view name) override {
    if (name != presentFile) throw forms::Failure("missing");
  }
  std::int64_t startProgram(std::string_view commandLine, int) override {
    starts.emplace_back(commandLine);
    return 42;
  }
  std::unique_ptr<forms::MusicDevice> makeMusicDevice() override {
    return std::make_unique<LoggingMusicDevice>(music);
  }
  void showWindow() override {
    ++shows;
    if (onShow) onShow();
  }
  void redraw() override { ++redraws; }
  int messageBox(std::string_view prompt, int, std::string_view) override {
    boxes.emplace_back(prompt);
    if (onBox) onBox();
    return 1;
  }
  bool boxButtonAt(forms::Surface surface, int x, int y) const override {
    return okAt && okAt(surface, x, y);
  }
  [[noreturn]] void endProcessNow(int status) override { throw EndedNow{status}; }

  std::string presentFile = "dvremar.exe";
  std::shared_ptr<DeviceLog> music = std::make_shared<DeviceLog>();
  std::function<void()> onShow, onBox;
  std::function<bool(forms::Surface, int, int)> okAt;
  std::vector<std::string> starts, boxes;
  int shows = 0, redraws = 0;
};

}  // namespace testing_support
