#pragma once

namespace sdl {

// SDL 2 (or SDL 3's sdl2-compat under its name) for the launcher, which does
// not link it: on X11 the first frame is shown before SDL is loaded, and SDL
// with its ~50 libraries loads afterwards, on the first call of an SDL
// function (sdl_forwarding.cpp). Any thread may call this.

// `symbol` of the SDL the process runs with, loading SDL first. Throws
// os::MissingLibrary where SDL or the function cannot be had.
void* sdlFunction(const char* symbol);

}  // namespace sdl
