#include "backends/sound/mixer_music_device.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "base/ignoring_case.h"
#include "forms/failure.h"
#include "os/posix/files.h"

namespace sound {
namespace {

// SDL_mixer's finished hook takes no argument: the device that plays. It
// and that device's finished_ are handed between the device's thread and the
// mixer's under hookMutex, never held while calling SDL_mixer: the hook runs
// with the audio device locked, and Mix_HaltMusic runs it on the caller's
// thread.
std::mutex hookMutex;
MixerMusicDevice* playingDevice = nullptr;

// The file for SDL to read, or nullptr and the problem.
SDL_RWops* openMusicFile(const std::string& path, std::string& problem) {
  try {
    const int fd = os::openRegularFile(path);
    if (std::FILE* file = ::fdopen(fd, "rb")) {
      if (SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE)) return rw;
      problem = std::string("cannot read ") + path + ": " + SDL_GetError();
      std::fclose(file);
    } else {
      problem = "cannot read " + path;
      ::close(fd);
    }
  } catch (const forms::Failure& failure) {
    problem = failure.what();
  }
  return nullptr;
}

// A name ending in ".mp3" is MP3, as Mix_LoadMUS takes it from a file name;
// anything else is told by its content.
Mix_MusicType typeByName(const std::string& path) {
  const std::string_view name(path);
  return name.size() > 4 && base::sameIgnoringCase(name.substr(name.size() - 4), ".mp3") ? MUS_MP3
                                                                                         : MUS_NONE;
}

}  // namespace

MixerMusicDevice::~MixerMusicDevice() {
  releaseAudioDevice();
}

void MixerMusicDevice::onMusicFinished() {
  // On the mixer's thread, with the audio device locked: the owner hands the
  // device work over to its own thread. The hook is taken out under the lock
  // and run outside it: play() may already be handing over the next one.
  std::function<void()> finished;
  {
    std::lock_guard lock(hookMutex);
    if (playingDevice) finished = std::move(playingDevice->finished_);
    playingDevice = nullptr;
  }
  if (finished) finished();
}

std::string MixerMusicDevice::openAudioDevice() {
  if (audioOpen_) return {};
  if (!mixer_) {
    std::string problem;
    mixer_ = mixerLibrary(problem);
    if (!mixer_) return "no audio: " + problem;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no audio: ") + SDL_GetError();
  mixer_->init(MIX_INIT_MP3);
  if (mixer_->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    std::string problem = std::string("no audio device: ") + Mix_GetError();
    mixer_->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return problem;
  }
  mixer_->hookMusicFinished(&MixerMusicDevice::onMusicFinished);
  audioOpen_ = true;
  return {};
}

std::string MixerMusicDevice::load(const std::string& file) {
  if (music_ && loadedFile_ == file) return {};
  unload();
  const std::string path = gameFolder_.empty() ? file : os::resolveLetterCase(gameFolder_, file);
  // Before the audio device is taken: a file that cannot play must not hold it.
  std::string problem;
  SDL_RWops* source = openMusicFile(path, problem);
  if (!source) return problem;
  if (problem = openAudioDevice(); !problem.empty()) {
    SDL_RWclose(source);
    return problem;
  }
  music_.reset(mixer_->loadMusicType(source, typeByName(path), SDL_TRUE));
  if (!music_) return "cannot open " + path + ": " + Mix_GetError();
  loadedFile_ = file;
  return {};
}

std::string MixerMusicDevice::play(std::function<void()> finished) {
  if (!music_) return "nothing loaded to play";
  {
    std::lock_guard lock(hookMutex);
    finished_ = std::move(finished);
    playingDevice = this;
  }
  // Once through, in the mixer's own thread.
  if (mixer_->playMusic(music_.get(), 1) != 0) {
    {
      std::lock_guard lock(hookMutex);
      playingDevice = nullptr;
    }
    return std::string("cannot play: ") + Mix_GetError();
  }
  return {};
}

void MixerMusicDevice::unload() {
  loadedFile_.clear();
  if (!music_) return;
  // Mix_HaltMusic runs the finished hook on this very thread: forgetting the
  // playing device first is what keeps a stop from counting as played out.
  {
    std::lock_guard lock(hookMutex);
    playingDevice = nullptr;
  }
  mixer_->haltMusic();
  music_.reset();
}

void MixerMusicDevice::releaseAudioDevice() {
  unload();
  if (!audioOpen_) return;
  mixer_->hookMusicFinished(nullptr);
  mixer_->closeAudio();
  mixer_->quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioOpen_ = false;
}

}  // namespace sound
