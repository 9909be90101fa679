#pragma once

#include <sys/types.h>

namespace os {

// Collects the exit status of every program the launcher starts, so that
// none is left a zombie. Only these children are waited for: other parts of
// the process (a message box, say) wait for theirs themselves. Both may be
// called from any thread.

// Before a start: reaps the children no thread waits for that have ended,
// which frees their tasks for the new program under a task limit, and hands
// those still running to a thread where one can be made now.
void reapUnwatched();

// After a start: a thread waits for `child`. Where none can be made (a task
// or memory limit), the child waits for the next reapUnwatched(), or for the
// launcher's end, and the start still succeeds.
void reapWhenDone(pid_t child);

}  // namespace os
