#pragma once

#include <atomic>
#include <future>

namespace forms {

// Whether the window has shown its first frame, for work that waits for it on
// other threads. Resolved once: true when the frame is on the screen (on the
// user-interface thread), false when the program ends before. Always resolved,
// at the latest when destroyed, so that nothing waits for ever.
class WindowShown {
 public:
  WindowShown() = default;
  ~WindowShown() { resolve(false); }
  WindowShown(const WindowShown&) = delete;
  WindowShown& operator=(const WindowShown&) = delete;

  std::shared_future<bool> future() const { return future_; }
  // Also from the thread that ends the program.
  void resolve(bool shown) {
    if (resolved_.exchange(true)) return;
    promise_.set_value(shown);
  }

 private:
  std::promise<bool> promise_;
  std::shared_future<bool> future_ = promise_.get_future().share();
  std::atomic<bool> resolved_ = false;
};

}  // namespace forms
