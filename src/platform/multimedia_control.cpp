#include "platform/multimedia_control.h"

#include <strings.h>

namespace platform {
namespace {

constexpr int kDeviceType = 21;
constexpr int kFileName = 22;
constexpr int kCommand = 23;
constexpr int kNotify = 24;
constexpr int kWait = 25;
constexpr int kUpdateInterval = 39;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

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

MultimediaControl::~MultimediaControl() {
  close();
  if (audioOpen_) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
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
      error_ = "unknown property " + std::to_string(dispatchId);
      break;
  }
}

bool MultimediaControl::isPlaying() const {
  return music_ && Mix_PlayingMusic() != 0;
}

void MultimediaControl::command(std::string_view name) {
  error_.clear();
  if (sameIgnoringCase(name, "open")) {
    open();
  } else if (sameIgnoringCase(name, "play")) {
    play();
  } else if (sameIgnoringCase(name, "close")) {
    close();
  } else {
    error_ = "unknown command " + std::string(name);
  }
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
  audioOpen_ = true;
  return true;
}

void MultimediaControl::open() {
  close();
  if (!sameIgnoringCase(deviceType_, "MPEGVideo")) {
    error_ = "unsupported device type " + deviceType_;
    return;
  }
  if (!openAudioDevice()) return;
  music_.reset(Mix_LoadMUS(fileName_.c_str()));
  if (!music_) error_ = "cannot open " + fileName_ + ": " + Mix_GetError();
}

void MultimediaControl::play() {
  if (!music_) {
    error_ = "nothing open to play";
    return;
  }
  // Once through, in the mixer's own thread.
  if (Mix_PlayMusic(music_.get(), 1) != 0) error_ = std::string("cannot play: ") + Mix_GetError();
}

void MultimediaControl::close() {
  if (!music_) return;
  Mix_HaltMusic();
  music_.reset();
}

}  // namespace platform
