#pragma once

namespace os {

// Before any thread starts, first thing in main. Keeps a copy of the
// environment for the programs the launcher starts, then changes the
// launcher's own environment, for the launcher only:
// - the session bus: where none is named and no user bus exists
//   ($XDG_RUNTIME_DIR/bus), libdbus would fork "dbus-launch" to look for one
//   (and perhaps start one) while SDL starts up, with the picture and font
//   workers already running, and a child forked from a process with threads
//   can deadlock before it execs. The launcher has no use for a bus found that
//   way: it names an unusable one.
// - the Compose file: the X input method parses the locale's whole table of
//   compose sequences when SDL opens the display, the largest piece of
//   start-up work (libxkbcommon does the same under Wayland). The launcher
//   takes no text input, so it names one without sequences.
// Both are read by libraries only once they start, hence the timing.
void settleLauncherEnvironment();

// The environment the launcher was started with, exactly; the current one
// where settleLauncherEnvironment() was never called.
char* const* playerEnvironment();

}  // namespace os
