/* The least any X11 program can do to show the launcher's window: plain Xlib,
 * one connection, a borderless 800x598 window (no decorations asked of a
 * window manager, as SDL asks for a borderless one), mapped and filled with
 * one colour on every expose. Nothing else: no extensions, input method,
 * keyboard map or toolkit. Its start-up time is the physical floor on X11
 * that the launcher's is compared with. Ends on SIGTERM with status 0.
 *
 * With --picture it fills the window as the SDL floor and the launcher do: a
 * picture of the window's size drawn in the program's own memory before the
 * window maps, and put on every expose (XPutImage). That is the least any
 * program pays to show pixels it drew itself. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "xlib_window.h"

static void onTerm(int signal) {
  (void)signal;
  _exit(0);
}

int main(int argc, char** argv) {
  const int picture = argc == 2 && strcmp(argv[1], "--picture") == 0;
  signal(SIGTERM, onTerm);
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fputs("xlib_floor: cannot open the display\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window = makeWindow(display, "xlib_floor");
  /* Not black: an unpainted window is black, and would pass for finished. */
  const GC gc = XCreateGC(display, window, 0, NULL);
  XSetForeground(display, gc, 0x305070);
  XImage* image = NULL;
  if (picture) {
    uint32_t* pixels = malloc((size_t)kWidth * kHeight * sizeof *pixels);
    if (!pixels) return 1;
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0x305070;
    image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                         ZPixmap, 0, (char*)pixels, kWidth, kHeight, 32, 0);
    if (!image) return 1;
  }
  XMapWindow(display, window);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      if (image) {
        XPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight);
      } else {
        XFillRectangle(display, window, gc, 0, 0, kWidth, kHeight);
      }
      XFlush(display);
    }
  }
}
