#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "clock.h"

namespace bench {
namespace {

// The fields of /proc/PID/stat after the command name, which may hold spaces:
// [0] is field 3 (state), so field N is at [N - 3].
std::optional<std::vector<std::string>> statFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  const auto nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(nameEnd + 1));
  std::vector<std::string> fields;
  for (std::string f; rest >> f;) fields.push_back(f);
  if (fields.size() < 13) return std::nullopt;
  return fields;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    ::execvp(args[0], args.data());
    _exit(127);
  }
}

Child::~Child() {
  if (running()) {
    ::kill(pid_, SIGKILL);
    waitFor(1000);
  }
}

bool Child::running() {
  if (status_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return !status_;
}

std::optional<int> Child::waitFor(int timeoutMs) {
  const std::int64_t deadline = nowNs() + timeoutMs * kNsPerMs;
  while (running() && nowNs() < deadline) sleepUntilNs(nowNs() + kNsPerMs);
  return status_;
}

std::optional<double> cpuMs(pid_t pid) {
  const auto fields = statFields(pid);
  if (!fields) return std::nullopt;
  const double ticks = std::stod((*fields)[14 - 3]) + std::stod((*fields)[15 - 3]);
  return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::optional<long> peakResidentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return std::nullopt;  // gone, or a zombie, which has no memory left
}

bool ended(pid_t pid) {
  const auto fields = statFields(pid);
  return !fields || (*fields)[0] == "Z";
}

bool descendsFrom(pid_t pid, pid_t ancestor) {
  while (pid > 1) {
    if (pid == ancestor) return true;
    const auto fields = statFields(pid);
    if (!fields) return false;
    pid = std::stoi((*fields)[4 - 3]);
  }
  return false;
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "unknown";
}

}  // namespace bench
