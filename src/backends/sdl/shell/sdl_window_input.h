#pragma once

#include <SDL.h>

namespace sdl_backend {

// Whether SDL's display connection takes any event of a window it took over
// (SDL_CreateWindowFrom) by itself. Neither real SDL 2 nor sdl2-compat does.
bool selectsTakenWindowEvents(SDL_Window* window);

// Has SDL's display connection take the events of a window SDL took over, as
// it takes those of its own windows; with `input` false, all but the buttons
// and keys, which the server gives one client at a time (buttons) or every
// client that asks (keys). Returns once the server has them selected.
void selectTakenWindowEvents(SDL_Window* window, bool input);

}  // namespace sdl_backend
