#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime.h"
#include "platform/sdl_handles.h"

namespace platform {

// The hidden music player, driven by automation property writes:
//   21 device type, 22 file name, 23 command ("Open", "Play", "Close", any
//   letter case), 39 status update interval in ms (0: none), 24 notify when a
//   command completes, 25 wait for a command to complete.
// Playback problems (no audio device, a missing or undecodable file) are
// recorded in error() and never raised: whether music plays must not change
// what the program does.
class MultimediaControl {
 public:
  MultimediaControl() = default;
  ~MultimediaControl();
  MultimediaControl(const MultimediaControl&) = delete;
  MultimediaControl& operator=(const MultimediaControl&) = delete;

  void setProperty(int dispatchId, const Variant& value);

  const std::string& deviceType() const { return deviceType_; }
  const std::string& fileName() const { return fileName_; }
  std::int32_t updateInterval() const { return updateInterval_; }
  bool notify() const { return notify_; }
  bool wait() const { return wait_; }
  bool isOpen() const { return music_ != nullptr; }
  bool isPlaying() const;
  // The last command's problem, empty after a command that worked.
  const std::string& error() const { return error_; }

 private:
  void command(std::string_view name);
  void open();
  void play();
  void close();
  bool openAudioDevice();

  std::string deviceType_;
  std::string fileName_;
  std::int32_t updateInterval_ = 0;
  bool notify_ = false;
  bool wait_ = false;
  std::string error_;
  bool audioOpen_ = false;
  MusicPtr music_;
};

}  // namespace platform
