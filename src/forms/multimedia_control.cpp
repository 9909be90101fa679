#include "forms/multimedia_control.h"

#include <cstdlib>
#include <exception>
#include <iostream>

#include "base/ignoring_case.h"
#include "forms/multimedia_properties.h"

namespace forms {
namespace {

using namespace mci;
using base::sameIgnoringCase;

std::string asString(const Variant& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  return std::get<bool>(v) ? "-1" : "0";
}

std::int32_t asInteger(const Variant& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
  return static_cast<std::int32_t>(std::strtol(std::get<std::string>(v).c_str(), nullptr, 10));
}

}  // namespace

MultimediaControl::MultimediaControl(std::unique_ptr<MusicDevice> device)
    : device_(std::move(device)), worker_([this] { workerLoop(); }) {}

MultimediaControl::~MultimediaControl() {
  requestStop();
  if (worker_.joinable()) worker_.join();
}

// The last work of the worker: run() drops whatever is sent after it, and
// what was sent before and is still queued never runs either (a "Play"
// behind an "Open" that is still loading).
void MultimediaControl::requestStop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    queue_.clear();
    queue_.push_back([this] {
      close();
      device_->releaseAudioDevice();
    });
  }
  changed_.notify_all();
}

// A load under way is not waited for: nothing plays yet that would need
// stopping, and the end of the program lets go what it took (a device can
// take long to open: MCI's, under Wine, about 150 ms).
bool MultimediaControl::shutDown(std::chrono::milliseconds grace) {
  requestStop();
  {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, grace, [this] { return finished_ || loading_; })) return false;
    if (!finished_) return false;
  }
  if (worker_.joinable()) worker_.join();
  return true;
}

void MultimediaControl::setProperty(int dispatchId, const Variant& value) {
  switch (dispatchId) {
    case kDeviceType:
      deviceType_ = asString(value);
      break;
    case kFileName:
      fileName_ = asString(value);
      break;
    case kCommand:
      command(asString(value));
      break;
    case kNotify:
      notify_ = asInteger(value) != 0;
      break;
    case kWait:
      wait_ = asInteger(value) != 0;
      break;
    case kUpdateInterval:
      updateInterval_ = asInteger(value);
      break;
    default:
      // Like every problem, recorded in order with the commands.
      run([this, dispatchId] { recordError("unknown property " + std::to_string(dispatchId)); });
      break;
  }
}

void MultimediaControl::command(std::string_view name) {
  std::function<void()> work;
  if (sameIgnoringCase(name, "open")) {
    work = [this, type = deviceType_, file = fileName_] { open(type, file); };
  } else if (sameIgnoringCase(name, "play")) {
    work = [this] { play(); };
  } else if (sameIgnoringCase(name, "close")) {
    work = [this] { close(); };
  } else {
    work = [this, unknown = std::string(name)] { recordError("unknown command " + unknown); };
  }
  run([this, work = std::move(work)] {
    recordError({});
    work();
  });
}

void MultimediaControl::recordError(std::string message) {
  std::lock_guard lock(mutex_);
  error_ = std::move(message);
}

// Once the stop is asked for, nothing more is queued: the worker would never
// run it, and observers would wait for it for ever.
void MultimediaControl::run(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(work));
  }
  changed_.notify_all();
}

void MultimediaControl::workerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) {
      finished_ = true;
      changed_.notify_all();
      return;
    }
    auto work = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    runSafely(work);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

// A device that throws is a device that failed: its problem is recorded, the
// device is let go, and the worker goes on.
void MultimediaControl::runSafely(const std::function<void()>& work) noexcept {
  std::string problem;
  try {
    work();
    return;
  } catch (const std::exception& e) {
    problem = e.what();
  } catch (...) {
    problem = "unknown failure";
  }
  try {
    recordError("music device failed: " + problem);
    std::cerr << "launcher: music device failed: " << problem << '\n';
    playing_ = false;
    device_->releaseAudioDevice();
  } catch (...) {
    // Silence it is.
  }
}

void MultimediaControl::waitUntilIdle() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return finished_ || (queue_.empty() && !busy_); });
}

std::int32_t MultimediaControl::updateInterval() const {
  return updateInterval_;
}
bool MultimediaControl::notify() const {
  return notify_;
}
bool MultimediaControl::wait() const {
  return wait_;
}

bool MultimediaControl::isOpen() const {
  waitUntilIdle();
  return !openFile_.empty();
}

bool MultimediaControl::isPlaying() const {
  waitUntilIdle();
  return playing_;
}

std::string MultimediaControl::error() const {
  waitUntilIdle();
  std::lock_guard lock(mutex_);
  return error_;
}

// On whichever thread the device reports from: the device work itself is
// handed over to the worker.
// Nothing may leave it: it runs inside the device's own frames (SDL_mixer's
// C code, a notification's window procedure).
void MultimediaControl::onFinished() noexcept {
  playing_ = false;
  try {
    run([this] {
      if (!playing_) device_->releaseAudioDevice();
    });
  } catch (...) {
    // Out of memory: the device stays taken until the program ends.
  }
}

std::optional<std::string> MultimediaControl::load(const std::string& fileName) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return std::nullopt;
    loading_ = true;
  }
  changed_.notify_all();
  struct Loaded {
    MultimediaControl& control;
    ~Loaded() {
      std::lock_guard lock(control.mutex_);
      control.loading_ = false;
    }
  } loaded{*this};
  std::string problem = device_->load(fileName);
  // Asked to stop meanwhile: what the load took is let go by the stop.
  std::lock_guard lock(mutex_);
  if (stopping_) return std::nullopt;
  return problem;
}

void MultimediaControl::open(const std::string& deviceType, const std::string& fileName) {
  close();
  if (!sameIgnoringCase(deviceType, "MPEGVideo")) {
    recordError("unsupported device type " + deviceType);
    device_->releaseAudioDevice();
    return;
  }
  auto problem = load(fileName);
  if (!problem) return;
  if (problem->empty()) {
    openFile_ = fileName;
    return;
  }
  recordError(std::move(*problem));
  device_->releaseAudioDevice();  // nothing will play: the device must not stay busy
}

void MultimediaControl::play() {
  if (openFile_.empty()) {
    recordError("nothing open to play");
    return;
  }
  // After a played theme the device was let go: take it again.
  auto problem = load(openFile_);
  if (!problem) return;
  if (!problem->empty()) {
    recordError(std::move(*problem));
    device_->releaseAudioDevice();
    return;
  }
  playing_ = true;
  if (auto problem = device_->play([this] { onFinished(); }); !problem.empty()) {
    playing_ = false;
    recordError(std::move(problem));
    device_->releaseAudioDevice();
  }
}

void MultimediaControl::close() {
  openFile_.clear();
  playing_ = false;
  device_->unload();
}

}  // namespace forms
