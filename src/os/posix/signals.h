#pragma once

namespace os {

// Both before any thread starts, first thing in main.

// SIGTERM and SIGINT end the launcher at once with status 0, as "Exit" does,
// whatever it is doing: a message box runs an event loop of its own, and the
// music worker may wait on a device that does not answer. Helper processes of
// the launcher's own session go with it: real SDL 2 shows an X11 message box
// from a forked child (SDL 3 under sdl2-compat shows it in the process, and
// there is nothing to end);
// started programs, in sessions of their own, stay. A signal ignored when the
// launcher started stays ignored (a background job's SIGINT).
void endOnTerminationSignals();

// A write to a closed pipe (a standard error nobody reads) fails with EPIPE
// instead of ending the launcher. Started programs get the default back.
void ignoreBrokenPipes();

}  // namespace os
