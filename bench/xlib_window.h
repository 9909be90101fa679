/* The plain Xlib floor programs' window: borderless, the launcher's size,
 * exposures asked for, not yet mapped. */
#ifndef BENCH_XLIB_WINDOW_H
#define BENCH_XLIB_WINDOW_H

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

enum { kWidth = 800, kHeight = 598 };

static Window makeWindow(Display* display, const char* title) {
  XSetWindowAttributes attributes = {0};
  attributes.event_mask = ExposureMask;
  const Window window =
      XCreateWindow(display, RootWindow(display, DefaultScreen(display)), 0, 0, kWidth, kHeight, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWEventMask, &attributes);
  XStoreName(display, window, title);
  /* Whose window it is, as SDL says too: the bench ends that process. */
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, (const unsigned char*)&pid, 1);
  /* Motif's hints, flags MWM_HINTS_DECORATIONS, decorations none, as SDL
   * asks for a borderless window. */
  const long hints[5] = {2, 0, 0, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, motif, motif, 32, PropModeReplace, (const unsigned char*)hints,
                  5);
  return window;
}

#endif
