#include "platform/multimedia_control.h"

#include "platform/ignoring_case.h"
#include "platform/multimedia_properties.h"

namespace platform {
namespace {

using namespace mci;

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

// SDL_mixer's finished hook takes no argument: the control that plays.
std::atomic<MultimediaControl*> playingControl = nullptr;

}  // namespace

MultimediaControl::MultimediaControl() : worker_([this] { workerLoop(); }) {}

MultimediaControl::~MultimediaControl() {
  run([this] {
    close();
    releaseAudioDevice();
  });
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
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
      // Like every problem, recorded by the worker, which owns error_ while it runs.
      run([this, dispatchId] { error_ = "unknown property " + std::to_string(dispatchId); });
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
    work = [this, unknown = std::string(name)] { error_ = "unknown command " + unknown; };
  }
  run([this, work = std::move(work)] {
    error_.clear();
    work();
  });
}

void MultimediaControl::run(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  changed_.notify_all();
}

void MultimediaControl::workerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    auto work = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    work();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

void MultimediaControl::settle() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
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
  settle();
  return !openFile_.empty();
}

bool MultimediaControl::isPlaying() const {
  settle();
  return playing_;
}

std::string MultimediaControl::error() const {
  settle();
  std::lock_guard lock(mutex_);
  return error_;
}

void MultimediaControl::onMusicFinished() {
  // On the mixer's thread, with the audio device locked: hand the rest over.
  MultimediaControl* self = playingControl.exchange(nullptr);
  if (!self) return;
  self->playing_ = false;
  self->run([self] {
    if (!self->playing_) self->releaseAudioDevice();
  });
}

bool MultimediaControl::openAudioDevice() {
  if (audioOpen_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    error_ = std::string("no audio device: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_HookMusicFinished(&MultimediaControl::onMusicFinished);
  audioOpen_ = true;
  return true;
}

void MultimediaControl::releaseAudioDevice() {
  if (!audioOpen_) return;
  playing_ = false;
  playingControl = nullptr;
  music_.reset();
  Mix_HookMusicFinished(nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioOpen_ = false;
}

bool MultimediaControl::loadMusic() {
  if (music_) return true;
  if (!openAudioDevice()) return false;
  music_.reset(Mix_LoadMUS(openFile_.c_str()));
  if (!music_) error_ = "cannot open " + openFile_ + ": " + Mix_GetError();
  return music_ != nullptr;
}

void MultimediaControl::open(const std::string& deviceType, const std::string& fileName) {
  close();
  if (!sameIgnoringCase(deviceType, "MPEGVideo")) {
    error_ = "unsupported device type " + deviceType;
    return;
  }
  openFile_ = fileName;
  if (!loadMusic()) openFile_.clear();
}

void MultimediaControl::play() {
  if (openFile_.empty()) {
    error_ = "nothing open to play";
    return;
  }
  if (!loadMusic()) return;
  playingControl = this;
  playing_ = true;
  // Once through, in the mixer's own thread.
  if (Mix_PlayMusic(music_.get(), 1) != 0) {
    playing_ = false;
    playingControl = nullptr;
    error_ = std::string("cannot play: ") + Mix_GetError();
  }
}

void MultimediaControl::close() {
  openFile_.clear();
  if (!music_) return;
  playing_ = false;
  playingControl = nullptr;
  Mix_HaltMusic();
  music_.reset();
}

}  // namespace platform
