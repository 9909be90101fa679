// The SDL functions the launcher calls, each looking its SDL function up on
// its first call (see sdl_library.h). Linked into the launcher only, in place
// of SDL itself: the tests link SDL.
#include <SDL.h>

#include "backends/sdl/sdl_library.h"

namespace {

// The function of SDL's that `Forwarder` stands for, found once.
template <auto Forwarder>
auto real(const char* symbol) {
  static const auto function = reinterpret_cast<decltype(Forwarder)>(sdl::sdlFunction(symbol));
  return function;
}

}  // namespace

// One name gives both the type to cast to and the symbol to find, so they cannot disagree:
// SDL_REAL(SDL_Quit) is real<&SDL_Quit>("SDL_Quit").
#define SDL_REAL(name) real<&name>(#name)

void SDL_GameControllerClose(SDL_GameController* controller) {
  return SDL_REAL(SDL_GameControllerClose)(controller);
}

SDL_Joystick* SDL_GameControllerGetJoystick(SDL_GameController* controller) {
  return SDL_REAL(SDL_GameControllerGetJoystick)(controller);
}

SDL_GameController* SDL_GameControllerOpen(int joystickIndex) {
  return SDL_REAL(SDL_GameControllerOpen)(joystickIndex);
}

void SDL_GameControllerUpdate() {
  return SDL_REAL(SDL_GameControllerUpdate)();
}

// A failure to load SDL is not reported here: the look-up throws os::MissingLibrary instead.
const char* SDL_GetError() {
  return SDL_REAL(SDL_GetError)();
}

SDL_bool SDL_GetHintBoolean(const char* name, SDL_bool defaultValue) {
  return SDL_REAL(SDL_GetHintBoolean)(name, defaultValue);
}

// Functions are looked up one by one, so an SDL that lacks this one fails at its first call and
// not when the library loads.
Uint64 SDL_GetTicks64() {
  return SDL_REAL(SDL_GetTicks64)();
}

int SDL_InitSubSystem(Uint32 flags) {
  return SDL_REAL(SDL_InitSubSystem)(flags);
}

SDL_JoystickID SDL_JoystickInstanceID(SDL_Joystick* joystick) {
  return SDL_REAL(SDL_JoystickInstanceID)(joystick);
}

int SDL_PollEvent(SDL_Event* event) {
  return SDL_REAL(SDL_PollEvent)(event);
}

int SDL_PushEvent(SDL_Event* event) {
  return SDL_REAL(SDL_PushEvent)(event);
}

void SDL_QuitSubSystem(Uint32 flags) {
  return SDL_REAL(SDL_QuitSubSystem)(flags);
}

SDL_RWops* SDL_RWFromFP(FILE* file, SDL_bool autoClose) {
  return SDL_REAL(SDL_RWFromFP)(file, autoClose);
}

int SDL_RWclose(SDL_RWops* context) {
  return SDL_REAL(SDL_RWclose)(context);
}

Uint32 SDL_RegisterEvents(int count) {
  return SDL_REAL(SDL_RegisterEvents)(count);
}

// This can be the call that loads SDL: SdlVideo sets its hints before SDL_Init.
SDL_bool SDL_SetHint(const char* name, const char* value) {
  return SDL_REAL(SDL_SetHint)(name, value);
}
