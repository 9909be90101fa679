#include "backends/controllers/game_controllers.h"

#include <algorithm>
#include <iostream>

#include "backends/sdl/newer_sdl.h"
#include "os/posix/missing_library.h"

namespace controllers {
namespace {

std::optional<forms::ControllerButton> buttonOf(Uint8 button) {
  using forms::ControllerButton;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return ControllerButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return ControllerButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_A:
      return ControllerButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return ControllerButton::East;
    case SDL_CONTROLLER_BUTTON_START:
      return ControllerButton::Start;
    default:
      return std::nullopt;
  }
}

// Controller input counts only for a program with a focused window, unless
// a player asked for it in the background too.
bool inputDelivered(bool windowFocused) {
  return windowFocused || SDL_GetHintBoolean(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, SDL_FALSE);
}

// Posts an event of `type` from a watch's thread, then wakes the loop.
void post(Uint32 type, const std::function<void()>& wake) {
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
  if (wake) wake();
}

// How long, and how often, SDL is asked for a pad after /dev/input changed.
constexpr Uint64 kLookAfterPlugMs = 2000;
constexpr int kLookAfterPlugEveryMs = 100;

}  // namespace

GameControllers::~GameControllers() {
  plugWatch_.reset();
  inputWatch_.reset();
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameControllers::start(std::function<void()> wake) {
  if (started_) return;
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // SIGTERM and SIGINT are the host's ending (os::watchTerminationSignals),
  // also where SDL's events start with the controllers and no video.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  lastPoll_ = SDL_GetTicks64();
  if (!started_) return;
  const Uint32 events = SDL_RegisterEvents(2);
  if (events == Uint32(-1)) return;
  plugEvent_ = events;
  inputEvent_ = events + 1;
  plugWatch_.emplace("/dev/input", [type = plugEvent_, wake] { post(type, wake); });
  inputWatch_.emplace([type = inputEvent_, wake] { post(type, wake); });
}

bool GameControllers::startOrGoWithout(std::function<void()> wake) {
  try {
    start(std::move(wake));
    return true;
  } catch (const os::MissingLibrary& missing) {
    std::cerr << "launcher: " << missing.what() << "; no game controllers\n"
              << missing.installation() << '\n';
    return false;
  }
}

void GameControllers::open(int deviceIndex) {
  sdl::GameControllerPtr controller(SDL_GameControllerOpen(deviceIndex));
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
  // Its evdev node, or its hidraw node where SDL reads the pad itself; none
  // for a virtual joystick.
  const char* node = sdl::gameControllerPath(controller.get());
  Open& opened = open_[id] = Open{std::move(controller), {}, {}};
  if (node && inputWatch_ && inputWatch_->add(node)) opened.node = node;
}

void GameControllers::close(SDL_JoystickID id) {
  const auto closed = open_.find(id);
  if (closed == open_.end()) return;
  const std::string node = std::move(closed->second.node);
  open_.erase(closed);
  const bool shared = std::any_of(open_.begin(), open_.end(),
                                  [&](const auto& other) { return other.second.node == node; });
  if (!node.empty() && !shared) inputWatch_->remove(node);
}

bool GameControllers::allToldOfInput() const {
  return std::all_of(open_.begin(), open_.end(), [&](const auto& open) {
    return !open.second.node.empty() && inputWatch_->watches(open.second.node);
  });
}

std::optional<forms::Navigation> GameControllers::navigation(const SDL_Event& event) {
  if (plugEvent_ != 0 && event.type == plugEvent_) {
    lookUntil_ = SDL_GetTicks64() + kLookAfterPlugMs;
    poll();
    return std::nullopt;
  }
  // Read by poll(), when untilPoll() says.
  if (inputEvent_ != 0 && event.type == inputEvent_) {
    inputWaiting_ = true;
    return std::nullopt;
  }
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(event.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN: {
      const auto button = buttonOf(event.cbutton.button);
      if (!button) return std::nullopt;
      return forms::navigationFor(*button);
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return std::nullopt;
      const auto open = open_.find(event.caxis.which);
      if (open == open_.end()) return std::nullopt;
      return open->second.stick.move(event.caxis.value);
    }
    default:
      return std::nullopt;
  }
}

std::optional<int> GameControllers::untilPoll(bool windowFocused) const {
  if (!started_) return std::nullopt;
  std::optional<int> interval =
      forms::controllerPollInterval({.focused = inputDelivered(windowFocused),
                                     .connected = !open_.empty(),
                                     .toldOfPlugging = plugWatch_ && plugWatch_->watching(),
                                     .toldOfInput = allToldOfInput(),
                                     .inputWaiting = inputWaiting_ || readAgain_});
  if (SDL_GetTicks64() < lookUntil_)
    interval = std::min(interval.value_or(kLookAfterPlugEveryMs), kLookAfterPlugEveryMs);
  if (!interval) return std::nullopt;
  const Uint64 since = SDL_GetTicks64() - lastPoll_;
  return since >= Uint64(*interval) ? 0 : int(*interval - since);
}

void GameControllers::poll() {
  SDL_GameControllerUpdate();
  lastPoll_ = SDL_GetTicks64();
  readAgain_ = inputWaiting_;
  if (inputWaiting_ && inputWatch_) inputWatch_->acknowledge();
  inputWaiting_ = false;
}

}  // namespace controllers
