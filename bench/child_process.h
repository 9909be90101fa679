#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace bench {

// A program started with fork and exec; killed and reaped if it outlives us.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // False once it has ended; its wait status is kept.
  bool running();
  // Its wait status, or nullopt if it is still running after `timeoutMs`.
  std::optional<int> waitFor(int timeoutMs);

 private:
  pid_t pid_;
  std::optional<int> status_;
};

// User plus system CPU time of a whole process so far, from /proc/PID/stat.
std::optional<double> cpuMs(pid_t pid);

// Its peak resident memory so far (VmHWM), in KiB; nullopt once it has ended.
std::optional<long> peakResidentKiB(pid_t pid);

// Whether a process that is not our child has ended (a zombie counts as ended).
bool ended(pid_t pid);

// Whether `pid` is `ancestor` or one of its descendants.
bool descendsFrom(pid_t pid, pid_t ancestor);

// "exit N" or "signal N", for a wait status.
std::string describeStatus(int status);

}  // namespace bench
