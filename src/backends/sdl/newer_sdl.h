#pragma once

#include <SDL.h>

namespace sdl {

// SDL 2 functions newer than the oldest SDL 2 the launcher runs on (2.0.20,
// Ubuntu 22.04's), looked up when first asked for instead of linked: one
// linked would keep the launcher from starting there at all.

// The controller's device node (SDL_GameControllerPath, SDL 2.24); null where
// it has none (a virtual pad) or SDL cannot tell.
const char* gameControllerPath(SDL_GameController* controller);

}  // namespace sdl
