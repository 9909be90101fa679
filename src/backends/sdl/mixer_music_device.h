#pragma once

#include <functional>
#include <string>

#include "backends/sdl/sdl_handles.h"
#include "forms/music_device.h"

namespace sdl_backend {

// Music through SDL_mixer. Used from the multimedia control's worker thread
// only; the finished hook comes from the mixer's own thread.
class MixerMusicDevice : public forms::MusicDevice {
 public:
  MixerMusicDevice() = default;
  ~MixerMusicDevice() override;
  MixerMusicDevice(const MixerMusicDevice&) = delete;
  MixerMusicDevice& operator=(const MixerMusicDevice&) = delete;

  std::string load(const std::string& file) override;
  std::string play(std::function<void()> finished) override;
  void unload() override;
  void release() override;

 private:
  std::string openAudioDevice();
  static void onMusicFinished();

  bool audioOpen_ = false;
  std::string loadedFile_;
  MusicPtr music_;
  std::function<void()> finished_;
};

}  // namespace sdl_backend
