#pragma once

#include <windows.h>

#include <chrono>

// Delivers this thread's messages, where MCI's notices arrive, until `done`
// or `limit` has passed.
template <typename Done>
bool pumpUntil(Done done, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (done()) return true;
    Sleep(20);
  }
  return done();
}
