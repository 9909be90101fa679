#include "backends/sdl/mixer_music_device.h"

#include <atomic>

namespace sdl_backend {
namespace {

// SDL_mixer's finished hook takes no argument: the device that plays.
std::atomic<MixerMusicDevice*> playingDevice = nullptr;

}  // namespace

MixerMusicDevice::~MixerMusicDevice() {
  release();
}

void MixerMusicDevice::onMusicFinished() {
  // On the mixer's thread, with the audio device locked: the owner hands the
  // device work over to its own thread.
  MixerMusicDevice* self = playingDevice.exchange(nullptr);
  if (self && self->finished_) self->finished_();
}

std::string MixerMusicDevice::openAudioDevice() {
  if (audioOpen_) return {};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no audio: ") + SDL_GetError();
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    std::string problem = std::string("no audio device: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return problem;
  }
  Mix_HookMusicFinished(&MixerMusicDevice::onMusicFinished);
  audioOpen_ = true;
  return {};
}

std::string MixerMusicDevice::load(const std::string& file) {
  if (music_ && loadedFile_ == file) return {};
  unload();
  if (auto problem = openAudioDevice(); !problem.empty()) return problem;
  music_.reset(Mix_LoadMUS(file.c_str()));
  if (!music_) return "cannot open " + file + ": " + Mix_GetError();
  loadedFile_ = file;
  return {};
}

std::string MixerMusicDevice::play(std::function<void()> finished) {
  if (!music_) return "nothing loaded to play";
  finished_ = std::move(finished);
  playingDevice = this;
  // Once through, in the mixer's own thread.
  if (Mix_PlayMusic(music_.get(), 1) != 0) {
    playingDevice = nullptr;
    return std::string("cannot play: ") + Mix_GetError();
  }
  return {};
}

void MixerMusicDevice::unload() {
  loadedFile_.clear();
  if (!music_) return;
  // Mix_HaltMusic runs the finished hook on this very thread: forgetting the
  // playing device first is what keeps a stop from counting as played out.
  playingDevice = nullptr;
  Mix_HaltMusic();
  music_.reset();
}

void MixerMusicDevice::release() {
  unload();
  if (!audioOpen_) return;
  Mix_HookMusicFinished(nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioOpen_ = false;
}

}  // namespace sdl_backend
