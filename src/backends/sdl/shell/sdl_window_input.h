#pragma once

#include <SDL.h>

namespace sdl_backend {

// Has SDL's display connection take the events of a window SDL took over
// (SDL_CreateWindowFrom) as it takes those of its own windows. Real SDL 2
// selects none for such a window; SDL 3 (under sdl2-compat) already has.
void takeWindowInput(SDL_Window* window);

}  // namespace sdl_backend
