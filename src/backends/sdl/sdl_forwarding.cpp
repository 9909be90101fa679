// The SDL functions the launcher calls, each looking its SDL function up on
// its first call (see sdl_library.h). Linked into the launcher only, in place
// of SDL itself: the tests link SDL.
#include <SDL.h>
#include <SDL_syswm.h>

#include "backends/sdl/sdl_library.h"

namespace {

// The function of SDL's that `Forwarder` stands for, found once.
template <auto Forwarder>
auto real(const char* symbol) {
  // Each forwarder has its own instance of this template and so its own static, even where two
  // share a signature, as SDL_Quit and SDL_PumpEvents do. C++ runs the initialiser once even when
  // threads race to it. If sdlFunction() throws, the static stays unset and the next call tries
  // again.
  static const auto function =
      reinterpret_cast<decltype(Forwarder)>(sdl::sdlFunction(symbol));
  return function;
}

}  // namespace

// One name gives both the type to cast to and the symbol to find, so they cannot disagree:
// SDL_REAL(SDL_Quit) is real<&SDL_Quit>("SDL_Quit").
#define SDL_REAL(name) real<&name>(#name)

// SDL.h has already declared these functions, so the definitions take their C linkage from it and
// callers need no change.
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  return SDL_REAL(SDL_CreateWindow)(title, x, y, w, h, flags);
}

void SDL_DestroyWindow(SDL_Window* window) {
  return SDL_REAL(SDL_DestroyWindow)(window);
}

void SDL_FlushEvents(Uint32 minType, Uint32 maxType) {
  return SDL_REAL(SDL_FlushEvents)(minType, maxType);
}

// SurfacePtr's deleter is bound to this forwarder, so freeing a surface goes through the look-up
// too.
void SDL_FreeSurface(SDL_Surface* surface) {
  return SDL_REAL(SDL_FreeSurface)(surface);
}

void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
  return SDL_REAL(SDL_GL_GetDrawableSize)(window, w, h);
}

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

const char* SDL_GetCurrentVideoDriver() {
  return SDL_REAL(SDL_GetCurrentVideoDriver)();
}

int SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect) {
  return SDL_REAL(SDL_GetDisplayUsableBounds)(displayIndex, rect);
}

// A failure to load SDL is not reported here: the look-up throws os::MissingLibrary instead.
const char* SDL_GetError() {
  return SDL_REAL(SDL_GetError)();
}

SDL_bool SDL_GetHintBoolean(const char* name, SDL_bool defaultValue) {
  return SDL_REAL(SDL_GetHintBoolean)(name, defaultValue);
}

SDL_Window* SDL_GetKeyboardFocus() {
  return SDL_REAL(SDL_GetKeyboardFocus)();
}

// Functions are looked up one by one, so an SDL that lacks this one fails at its first call and
// not when the library loads.
Uint64 SDL_GetTicks64() {
  return SDL_REAL(SDL_GetTicks64)();
}

int SDL_GetWindowDisplayIndex(SDL_Window* window) {
  return SDL_REAL(SDL_GetWindowDisplayIndex)(window);
}

void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  return SDL_REAL(SDL_GetWindowSize)(window, w, h);
}

// The surface belongs to the window: callers must not free it, and must ask again after a resize.
SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) {
  return SDL_REAL(SDL_GetWindowSurface)(window);
}

// The caller fills in info->version first, as displayScale() does with SDL_VERSION; SDL checks it
// before writing the rest.
SDL_bool SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info) {
  return SDL_REAL(SDL_GetWindowWMInfo)(window, info);
}

int SDL_Init(Uint32 flags) {
  return SDL_REAL(SDL_Init)(flags);
}

int SDL_InitSubSystem(Uint32 flags) {
  return SDL_REAL(SDL_InitSubSystem)(flags);
}

SDL_JoystickID SDL_JoystickInstanceID(SDL_Joystick* joystick) {
  return SDL_REAL(SDL_JoystickInstanceID)(joystick);
}

// A nonzero freeSource closes the source even when loading fails, so the caller must not close it
// again.
SDL_Surface* SDL_LoadBMP_RW(SDL_RWops* source, int freeSource) {
  return SDL_REAL(SDL_LoadBMP_RW)(source, freeSource);
}

int SDL_PollEvent(SDL_Event* event) {
  return SDL_REAL(SDL_PollEvent)(event);
}

void SDL_PumpEvents() {
  return SDL_REAL(SDL_PumpEvents)();
}

int SDL_PushEvent(SDL_Event* event) {
  return SDL_REAL(SDL_PushEvent)(event);
}

// Shuts SDL down but does not unload the library, so the pointers already found stay usable.
void SDL_Quit() {
  return SDL_REAL(SDL_Quit)();
}

void SDL_QuitSubSystem(Uint32 flags) {
  return SDL_REAL(SDL_QuitSubSystem)(flags);
}

// The bytes are not copied; they must stay in place until the stream is closed.
SDL_RWops* SDL_RWFromConstMem(const void* memory, int size) {
  return SDL_REAL(SDL_RWFromConstMem)(memory, size);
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

SDL_bool SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority) {
  return SDL_REAL(SDL_SetHintWithPriority)(name, value, priority);
}

void SDL_SetWindowIcon(SDL_Window* window, SDL_Surface* icon) {
  return SDL_REAL(SDL_SetWindowIcon)(window, icon);
}

int SDL_SetWindowInputFocus(SDL_Window* window) {
  return SDL_REAL(SDL_SetWindowInputFocus)(window);
}

void SDL_SetWindowMaximumSize(SDL_Window* window, int w, int h) {
  return SDL_REAL(SDL_SetWindowMaximumSize)(window, w, h);
}

void SDL_SetWindowMinimumSize(SDL_Window* window, int w, int h) {
  return SDL_REAL(SDL_SetWindowMinimumSize)(window, w, h);
}

void SDL_SetWindowPosition(SDL_Window* window, int x, int y) {
  return SDL_REAL(SDL_SetWindowPosition)(window, x, y);
}

void SDL_SetWindowSize(SDL_Window* window, int w, int h) {
  return SDL_REAL(SDL_SetWindowSize)(window, w, h);
}

// Needs neither SDL_Init nor a window; reportFailure() passes a null one.
int SDL_ShowSimpleMessageBox(Uint32 flags, const char* title, const char* message,
                             SDL_Window* window) {
  return SDL_REAL(SDL_ShowSimpleMessageBox)(flags, title, message, window);
}

void SDL_ShowWindow(SDL_Window* window) {
  return SDL_REAL(SDL_ShowWindow)(window);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  return SDL_REAL(SDL_UpdateWindowSurface)(window);
}

int SDL_WaitEvent(SDL_Event* event) {
  return SDL_REAL(SDL_WaitEvent)(event);
}

// Returns 0 for a timeout and for an error alike.
int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  return SDL_REAL(SDL_WaitEventTimeout)(event, timeout);
}

// The surface uses the caller's pixels in place: they must outlive it, and freeing the surface
// leaves them alone.
SDL_Surface* SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int w, int h, int depth, int pitch,
                                                Uint32 format) {
  return SDL_REAL(SDL_CreateRGBSurfaceWithFormatFrom)(pixels, w, h, depth, pitch, format);
}

const char* SDL_GetPixelFormatName(Uint32 format) {
  return SDL_REAL(SDL_GetPixelFormatName)(format);
}

// A null driverName leaves the choice of driver to SDL.
int SDL_VideoInit(const char* driverName) {
  return SDL_REAL(SDL_VideoInit)(driverName);
}

void SDL_VideoQuit() {
  return SDL_REAL(SDL_VideoQuit)();
}
