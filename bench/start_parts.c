/* What each part of SDL's start on X11 costs, as the launcher makes it: each
 * step's milliseconds on one line, "NAME MS", then ends. The program itself
 * is started by bench/start_parts.sh, which also times the libraries' loading.
 *
 *   start_parts sdl    SDL_Init(VIDEO), the hidden borderless window, its
 *                      surface (shared memory), showing it, the first frame put
 *   start_parts fonts  what the captions' worker loads before it draws:
 *                      SDL_ttf (with SDL2 and FreeType), fontconfig, FcInit
 *   start_parts both   sdl's steps with fonts' beside them on a thread, as the
 *                      launcher runs them
 *   start_parts exec PROGRAM [ARG...]
 *                      execs PROGRAM with START_NS set to the exec's time, for
 *                      the preloaded loaded_stamp */
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static _Thread_local double last;

static double nowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

static _Thread_local const char* prefix = "";

static void step(const char* name) {
  const double now = nowMs();
  printf("%s%s %.2f\n", prefix, name, now - last);
  last = now;
}

static int sdl(void) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  last = nowMs();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  step("sdl_init_video");
  SDL_Window* window =
      SDL_CreateWindow("start_parts", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 598,
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!window) return 1;
  step("create_window");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return 1;
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0x30, 0x50, 0x70));
  step("window_surface");
  SDL_ShowWindow(window);
  step("show_window");
  SDL_UpdateWindowSurface(window);
  step("first_update");
  return 0;
}

static int fonts(void) {
  last = nowMs();
  if (!dlopen("libSDL2_ttf-2.0.so.0", RTLD_NOW)) return 1;
  step("load_sdl_ttf");
  void* fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW);
  if (!fontconfig) return 1;
  step("load_fontconfig");
  int (*init)(void) = NULL;
  /* POSIX's way to take a function from dlsym without a cast ISO C forbids. */
  *(void**)&init = dlsym(fontconfig, "FcInit");
  if (!init || !init()) return 1;
  step("fc_init");
  return 0;
}

static int execTimed(char** program) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  char start[32];
  snprintf(start, sizeof start, "%lld", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  setenv("START_NS", start, 1);
  execvp(program[0], program);
  perror(program[0]);
  return 127;
}

static void* fontsBeside(void* unused) {
  (void)unused;
  prefix = "beside_";
  fonts();
  return NULL;
}

/* SDL's steps with the captions' worker running beside them, as the launcher
 * runs both; the worker's lines are prefixed "beside_". */
static int both(void) {
  pthread_t worker;
  if (pthread_create(&worker, NULL, fontsBeside, NULL) != 0) return 1;
  const int status = sdl();
  pthread_join(worker, NULL);
  return status;
}

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "exec") == 0) return execTimed(argv + 2);
  if (argc == 2 && strcmp(argv[1], "sdl") == 0) return sdl();
  if (argc == 2 && strcmp(argv[1], "fonts") == 0) return fonts();
  if (argc == 2 && strcmp(argv[1], "both") == 0) return both();
  fputs("usage: start_parts sdl|fonts|both|exec PROGRAM...\n", stderr);
  return 2;
}
