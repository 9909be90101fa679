#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backends/sound/mixer_library.h"
#include "backends/sdl/sdl_handles.h"
#include "forms/music_device.h"

namespace sound {

// Music through SDL_mixer, which is loaded when a file is first loaded. Made
// on any thread, then used from the multimedia control's worker thread only;
// the finished hook comes from the mixer's own thread, which takes finished_
// under a lock it shares with play(). Files below `gameFolder` are found
// whatever the letter case of each name below it (folders copied from Windows
// media read "Launch_Res").
class MixerMusicDevice : public forms::MusicDevice {
 public:
  explicit MixerMusicDevice(std::string gameFolder = {}) : gameFolder_(std::move(gameFolder)) {}
  ~MixerMusicDevice() override;
  MixerMusicDevice(const MixerMusicDevice&) = delete;
  MixerMusicDevice& operator=(const MixerMusicDevice&) = delete;

  std::string load(const std::string& file) override;
  std::string play(std::function<void()> finished) override;
  void unload() override;
  void releaseAudioDevice() override;

 private:
  std::string openAudioDevice();
  static void onMusicFinished();

  struct FreeMusic {
    void operator()(Mix_Music* music) const { loadedMixerLibrary().freeMusic(music); }
  };
  using MusicPtr = std::unique_ptr<Mix_Music, FreeMusic>;

  const std::string gameFolder_;
  const MixerLibrary* mixer_ = nullptr;  // once the device was first opened
  bool audioOpen_ = false;
  std::string loadedFile_;
  MusicPtr music_;
  std::function<void()> finished_;  // under the finished hook's lock
};

}  // namespace sound
