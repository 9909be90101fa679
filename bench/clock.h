#pragma once

#include <time.h>

#include <cerrno>
#include <cstdint>

namespace bench {

inline constexpr std::int64_t kNsPerMs = 1'000'000;

// CLOCK_MONOTONIC is system-wide: the stamp program's times compare with ours.
inline std::int64_t nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

inline void sleepUntilNs(std::int64_t at) {
  const timespec t{static_cast<time_t>(at / 1'000'000'000), static_cast<long>(at % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

inline double toMs(std::int64_t ns) {
  return static_cast<double>(ns) / kNsPerMs;
}

}  // namespace bench
