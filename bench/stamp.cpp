// Stands in for a started program: writes the CLOCK_MONOTONIC time of its
// first instruction, in nanoseconds, to the file named by $BENCH_STAMP.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* path = std::getenv("BENCH_STAMP");
  if (!path) return 2;
  char line[32];
  const int length =
      std::snprintf(line, sizeof line, "%lld\n", now.tv_sec * 1'000'000'000LL + now.tv_nsec);
  // Written whole and then renamed in, so that a watcher never reads half a line.
  char partial[4096];
  std::snprintf(partial, sizeof partial, "%s.part", path);
  const int fd = ::open(partial, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, line, length) != length || ::close(fd) != 0) return 1;
  return std::rename(partial, path) == 0 ? 0 : 1;
}
