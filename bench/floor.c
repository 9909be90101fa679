/* The least a program built on SDL2 can do to show the launcher's window:
 * the same hints and window flags, filled in software in the window's surface
 * before it is shown, and that surface put on screen again on every expose,
 * as the launcher does. Nothing else: no pictures, fonts, icon or music. Its
 * start-up time is the floor the launcher's is compared with. Ends on
 * SDL_QUIT (SIGTERM) with status 0. */
#define SDL_MAIN_HANDLED
#include <SDL.h>

enum { kWidth = 800, kHeight = 598 };

static int draw(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return -1;
  /* Not black: an unpainted window is black, and would pass for finished. */
  if (SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0x30, 0x50, 0x70)) != 0) return -1;
  return SDL_UpdateWindowSurface(window);
}

int main(void) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("floor: %s", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!window || draw(window) != 0) {
    SDL_Log("floor: %s", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_ShowWindow(window);
  SDL_Event event;
  while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_UpdateWindowSurface(window);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
