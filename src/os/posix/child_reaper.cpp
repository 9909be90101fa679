#include "os/posix/child_reaper.h"

#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace os {
namespace {

// Started children no thread waits for. Any thread that starts a program
// reaches it, under the mutex; the waiting threads never touch it.
std::mutex unwatchedMutex;
std::vector<pid_t> unwatched;

void waitFor(pid_t child) {
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Whether a thread now waits for `child`. A thread is a task of its own: at
// the task limit, creating it fails though the program itself started.
bool watch(pid_t child) {
  try {
    std::thread(waitFor, child).detach();
    return true;
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return false;
}

// Whether `child` is reaped now (or was never ours to reap).
bool reapIfEnded(pid_t child) {
  pid_t result;
  while ((result = ::waitpid(child, nullptr, WNOHANG)) < 0 && errno == EINTR) {
  }
  return result != 0;
}

}  // namespace

void reapUnwatched() {
  const std::lock_guard lock(unwatchedMutex);
  std::erase_if(unwatched, [](pid_t child) { return reapIfEnded(child) || watch(child); });
}

void reapWhenDone(pid_t child) {
  if (watch(child)) return;
  const std::lock_guard lock(unwatchedMutex);
  try {
    unwatched.push_back(child);
  } catch (const std::bad_alloc&) {
    // Out of memory as well: the launcher's end lets init collect it.
  }
}

}  // namespace os
