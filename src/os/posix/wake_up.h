#pragma once

namespace os {

// A descriptor that an event loop polls beside its display's, for what the
// program's own threads have to tell it (a controller's input, a pad plugged
// in). Any thread may wake(); the loop's thread polls and clears it.
class WakeUp {
 public:
  WakeUp();
  ~WakeUp();
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;

  int descriptor() const { return fd_; }
  void wake();
  // Takes every wake-up so far: the descriptor polls quiet until the next.
  void clear();

 private:
  int fd_ = -1;
};

}  // namespace os
