#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "forms/music_device.h"
#include "forms/runtime.h"

namespace forms {

// The hidden music player, driven by automation property writes:
//   21 device type, 22 file name, 23 command ("Open", "Play", "Close", any
//   letter case), 39 status update interval in ms (0: none), 24 notify when a
//   command completes, 25 wait for a command to complete.
// Commands run in order on the control's own thread: an audio device can take
// long to answer, and the window must not wait for it. Playback problems (no
// audio device, a missing or undecodable file, a device that throws) are
// recorded in error() and never raised: whether music plays must not change
// what the program does.
// Once the music has played out, and whenever a file cannot be opened or
// played, the audio device is let go, so that an idle program does not wake up
// for nothing; a played file stays open and plays again on "Play".
//
// Threads: the settings (deviceType_ .. wait_) belong to the thread that writes
// the properties. The queue, busy_, stopping_, finished_, loading_ and error_
// are shared and read or written under mutex_. openFile_ and the device belong to the
// worker; observers read openFile_ once the worker is idle or ended.
// playing_ is atomic: the worker writes it, and so does the device's finished
// hook, from the device's own thread.
class MultimediaControl {
 public:
  explicit MultimediaControl(std::unique_ptr<MusicDevice> device);
  // Stops the music, lets the device go and waits for the worker to end.
  ~MultimediaControl();
  MultimediaControl(const MultimediaControl&) = delete;
  MultimediaControl& operator=(const MultimediaControl&) = delete;

  void setProperty(int dispatchId, const Variant& value);

  // The settings as written.
  std::int32_t updateInterval() const;
  bool notify() const;
  bool wait() const;
  // These first wait for the commands sent so far.
  bool isOpen() const;
  bool isPlaying() const;
  // The last command's problem, empty after a command that worked.
  std::string error() const;

  // Stops the music, lets the device go and ends the worker, waiting for it
  // at most `grace`, and not at all while the device is loading (nothing
  // plays then). False when the worker did not come back (loading, or stuck
  // in a device that does not answer): the control then cannot be destroyed
  // without that wait, and a program that must end now ends without it.
  // Commands still queued, and commands and finished hooks that arrive
  // after it, never run.
  bool shutDown(std::chrono::milliseconds grace);

 private:
  void requestStop();
  void command(std::string_view name);
  void run(std::function<void()> work);
  void waitUntilIdle() const;
  void workerLoop();
  void runSafely(const std::function<void()>& work) noexcept;
  void recordError(std::string message);

  // Device work, on the worker thread only.
  // The device's load, marked as under way for shutDown(); none once the
  // stop is asked for (before or while it ran).
  std::optional<std::string> load(const std::string& fileName);
  void open(const std::string& deviceType, const std::string& fileName);
  void play();
  void close();
  void onFinished() noexcept;

  std::string deviceType_;
  std::string fileName_;
  std::int32_t updateInterval_ = 0;
  bool notify_ = false;
  bool wait_ = false;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  bool finished_ = false;  // the worker has left its loop
  bool loading_ = false;   // the worker is inside the device's load
  std::string error_;

  std::string openFile_;  // empty: closed
  std::atomic<bool> playing_ = false;
  std::unique_ptr<MusicDevice> device_;

  std::thread worker_;
};

}  // namespace forms
