#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

namespace forms {

// A held key's repeats, where the window system leaves them to the client
// (Wayland): the first after `delay`, then `rate` a second, until the key
// goes up or another goes down. A loop held up past several repeats gets one,
// as a server's own repeat does not pile them up either. Times are the
// caller's clock, so that the rule is tested without one.
class KeyRepeat {
 public:
  using Clock = std::chrono::steady_clock;

  // rate 0 (or below): keys do not repeat. Only a faulty compositor sends
  // more than kMaxRate a second or a delay outside [0, kMaxDelay]: both are
  // brought into range before they are counted with, so that the period is
  // never zero and no time overflows.
  static constexpr int kMaxRate = 1000;
  static constexpr std::chrono::milliseconds kMaxDelay{10'000};
  void configure(int rate, std::chrono::milliseconds delay) {
    rate_ = std::clamp(rate, 0, kMaxRate);
    delay_ = std::clamp(delay, std::chrono::milliseconds::zero(), kMaxDelay);
    if (rate_ == 0) held_.reset();
  }
  void press(std::uint32_t key, bool repeats, Clock::time_point now) {
    held_.reset();
    if (rate_ == 0 || !repeats) return;
    held_ = key;
    next_ = now + delay_;
  }
  void release(std::uint32_t key) {
    if (held_ == key) held_.reset();
  }
  void stop() { held_.reset(); }

  // Milliseconds until the next repeat (0: due); none while no key repeats.
  std::optional<int> untilNext(Clock::time_point now) const {
    if (!held_) return std::nullopt;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_ - now).count();
    return left > 0 ? int(left) : 0;
  }
  // The key whose repeat is due at `now`, if any.
  std::optional<std::uint32_t> due(Clock::time_point now) {
    if (!held_ || next_ > now) return std::nullopt;
    next_ = now + std::chrono::microseconds(1'000'000 / rate_);
    return held_;
  }

 private:
  int rate_ = 25;  // what compositors default to
  std::chrono::milliseconds delay_{600};
  std::optional<std::uint32_t> held_;
  Clock::time_point next_{};
};

}  // namespace forms
