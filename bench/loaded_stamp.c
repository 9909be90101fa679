/* Preloaded into a program (LD_PRELOAD), prints on standard error how long
 * after the exec its libraries were loaded and its constructors began:
 * "loaded MS". The exec's time comes from START_NS (CLOCK_MONOTONIC, ns), set
 * by whoever execs it (bench/start_parts). */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

__attribute__((constructor)) static void stampLoaded(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* start = getenv("START_NS");
  if (!start) return;
  const double ns = (double)now.tv_sec * 1e9 + (double)now.tv_nsec - strtod(start, NULL);
  fprintf(stderr, "loaded %.2f\n", ns / 1e6);
}
