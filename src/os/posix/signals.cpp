#include "os/posix/signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <thread>

namespace os {
namespace {

// Ending the helper processes takes system calls only, no allocation: it is
// safe on any thread, whatever the others hold.

bool parseNumber(const char*& at, const char* end, long& value) {
  value = 0;
  const char* start = at;
  while (at < end && *at >= '0' && *at <= '9') value = value * 10 + (*at++ - '0');
  return at > start;
}

// The number after the next space.
bool nextNumber(const char*& at, const char* end, long& value) {
  return at < end && *at++ == ' ' && parseNumber(at, end, value);
}

// From "/proc/N/stat": "N (name) state ppid pgrp session ...".
bool readParentAndSession(int proc, const char* pid, long& parent, long& session) {
  char path[64];
  std::size_t n = 0;
  for (const char* c = pid; *c && n < sizeof path - 6; ++c) path[n++] = *c;
  for (const char* c = "/stat"; *c; ++c) path[n++] = *c;
  path[n] = '\0';
  const int fd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char stat[512];
  const ssize_t size = ::read(fd, stat, sizeof stat);
  ::close(fd);
  if (size <= 0) return false;
  const char* end = stat + size;
  // The name may hold anything, brackets too: the fields follow the last one.
  const char* at = end;
  while (at > stat && at[-1] != ')') --at;
  if (at == stat || end - at < 2) return false;
  at += 2;  // " S", the state
  long group = 0;
  return nextNumber(at, end, parent) && nextNumber(at, end, group) && nextNumber(at, end, session);
}

void endHelperProcesses() {
  const long self = ::getpid();
  const long ownSession = ::getsid(0);
  const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return;
  alignas(dirent64) char entries[4096];
  for (;;) {
    const ssize_t size = ::getdents64(proc, entries, sizeof entries);
    if (size <= 0) break;
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      long pid = 0, parent = 0, session = 0;
      if (!parseNumber(name, name + sizeof entry->d_name, pid) || *name != '\0') continue;
      if (readParentAndSession(proc, entry->d_name, parent, session) && parent == self &&
          session == ownSession) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
      }
    }
  }
  ::close(proc);
}

// The termination signals held back since start-up: those not ignored then.
sigset_t heldSignals;

}  // namespace

void holdTerminationSignals() {
  sigemptyset(&heldSignals);
  // SIGHUP: the terminal the launcher was started from closed, an ending
  // like any other (nohup's ignored one stays ignored).
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      sigaddset(&heldSignals, signal);
    }
  }
  ::pthread_sigmask(SIG_BLOCK, &heldSignals, nullptr);
}

void watchTerminationSignals(std::function<void()> onSignal) {
  std::thread([onSignal = std::move(onSignal)] {
    int signal = 0;
    while (::sigwait(&heldSignals, &signal) != 0) {
    }
    onSignal();
  }).detach();
}

void endProcessNow(int status) {
  endHelperProcesses();
  std::fflush(nullptr);
  ::_exit(status);
}

void ignoreBrokenPipes() {
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace os
