#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backends/sdl/sdl_handles.h"
#include "forms/controller_input.h"
#include "forms/navigation.h"
#include "os/posix/device_input_watch.h"
#include "os/posix/directory_watch.h"

namespace controllers {

// Game controllers through SDL's game-controller API, whose database maps
// every known pad to one layout; plugged in before or after the start.
// Started only once the window shows: SDL's device scan does not delay the
// first frame. SDL's own polling is off (with any joystick open it would wake
// the event wait every millisecond). Instead a pad's device node is watched
// for input on a thread of its own, which only posts an event (and wakes the
// event loop): SDL is asked for the input then, so that a pad left alone
// wakes nothing. A pad whose node cannot be watched (SDL's virtual joysticks
// have none) is asked at forms::controllerPollInterval's pace. A pad plugged in is told by
// /dev/input changing (watched likewise), so that no pad means no polling at
// all.
//
// Used on the thread that runs the window's events; the watches' threads only
// post SDL's events and wake that thread.
class GameControllers {
 public:
  GameControllers() = default;
  ~GameControllers();
  GameControllers(const GameControllers&) = delete;
  GameControllers& operator=(const GameControllers&) = delete;

  // Where SDL has no controller support, there are simply no controllers.
  // `wake` tells the event loop that SDL's queue holds news: called on the
  // watches' threads. Throws os::MissingLibrary where SDL cannot be had.
  void start(std::function<void()> wake);
  // start(), where SDL cannot be had going on without controllers (and
  // saying so on standard error, with what to install); whether started.
  bool startOrGoWithout(std::function<void()> wake);
  // Whether `event` is one of a controller's (SDL numbers them in one range)
  // or tells of one plugged in or of a pad's input to read.
  bool concerns(const SDL_Event& event) const {
    return (event.type >= SDL_CONTROLLERAXISMOTION && event.type < SDL_FINGERDOWN) ||
           (plugEvent_ != 0 && (event.type == plugEvent_ || event.type == inputEvent_));
  }
  // What `event` asks of the form, if it is a controller's input. Opens
  // controllers as they are plugged in and closes them as they go.
  std::optional<forms::Navigation> navigation(const SDL_Event& event);
  // Milliseconds until SDL is to be asked for the controllers' input (0: now);
  // none while there is nothing to ask for. `windowFocused`: the launcher's
  // window has the keyboard.
  std::optional<int> untilPoll(bool windowFocused) const;
  // Has SDL read the controllers: their input comes as events.
  void poll();

 private:
  struct Open {
    sdl::GameControllerPtr controller;
    forms::StickSteps stick;
    std::string node;  // its device node, if given to inputWatch_
  };

  void open(int deviceIndex);
  void close(SDL_JoystickID id);
  // Whether every open controller's input is told of by inputWatch_.
  bool allToldOfInput() const;

  bool started_ = false;
  Uint64 lastPoll_ = 0;
  // /dev/input changed: SDL may learn of the new pad only a moment later
  // (udev), so it is asked often until then.
  Uint32 plugEvent_ = 0;
  Uint64 lookUntil_ = 0;
  std::optional<os::DirectoryWatch> plugWatch_;
  // A controller's node had input (inputEvent_ came) and SDL is yet to be
  // asked; then, asked, once more a poll interval later: the watch's
  // descriptor may have had the input a moment before SDL's.
  Uint32 inputEvent_ = 0;
  bool inputWaiting_ = false;
  bool readAgain_ = false;
  std::optional<os::DeviceInputWatch> inputWatch_;
  std::map<SDL_JoystickID, Open> open_;
};

}  // namespace controllers
