#pragma once

#include <functional>

namespace os {

// First thing in main, before any thread starts: SIGTERM, SIGINT and SIGHUP
// are held back in every thread the program makes, for
// watchTerminationSignals() to take. A signal ignored when the launcher
// started stays ignored (a background job's SIGINT, nohup's SIGHUP); started
// programs get none held back.
void holdTerminationSignals();

// Starts a thread that waits for a held termination signal, then runs
// `onSignal` on it: the program's ending, as "Exit" ends it, whatever the
// other threads are doing (a message box runs an event loop of its own, the
// music worker may wait on a device that does not answer, a display may
// never answer SDL's start).
void watchTerminationSignals(std::function<void()> onSignal);

// Ends the process at once with `status`, from any thread: our own output is
// flushed, nothing else runs (no destructor, no join). Helper processes of
// the launcher's own session go with it: real SDL 2 shows an X11 message box
// from a forked child (SDL 3 under sdl2-compat shows it in the process, and
// there is nothing to end). Started programs, in sessions of their own, stay.
[[noreturn]] void endProcessNow(int status);

// A write to a closed pipe (a standard error nobody reads) fails with EPIPE
// instead of ending the launcher. Started programs get the default back.
void ignoreBrokenPipes();

}  // namespace os
