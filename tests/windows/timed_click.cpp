// Starts the launcher, clicks a point of its window a given time after the
// window shows, as a player's mouse would (SendInput), and tells how long the
// launcher took to end after the click:
//   timed_click.exe LAUNCHER_EXE X Y DELAY_MS
// X and Y are in the window's client area, at 96 DPI. Prints one line,
//   shown TICK clicked TICK ended_after_ms MS status STATUS
// with the ticks GetTickCount's (the clock of Wine's +timestamp debug
// channel), and exits 0; 1 where the launcher did not start, show its window
// within 10 s or end within 10 s of the click.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

double nowMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The launcher's window once it is visible, polled every millisecond.
HWND waitForWindow(DWORD process, HANDLE running, double deadlineMs) {
  while (nowMs() < deadlineMs) {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"LauncherForm", nullptr))) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == process && IsWindowVisible(window)) return window;
    }
    if (WaitForSingleObject(running, 1) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

INPUT mouse(DWORD flags, LONG x, LONG y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = x;
  input.mi.dy = y;
  input.mi.dwFlags = flags;
  return input;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fputs("usage: timed_click.exe LAUNCHER_EXE X Y DELAY_MS\n", stderr);
    return 2;
  }
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
  const int x = _wtoi(argv[2]), y = _wtoi(argv[3]), delayMs = _wtoi(argv[4]);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION launcher{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &launcher)) {
    std::fprintf(stderr, "cannot start the launcher: error %lu\n", GetLastError());
    return 1;
  }
  const HWND window = waitForWindow(launcher.dwProcessId, launcher.hProcess, nowMs() + 10000);
  if (!window) {
    std::fputs("the launcher's window did not show\n", stderr);
    TerminateProcess(launcher.hProcess, 1);
    return 1;
  }
  const DWORD shownTick = GetTickCount();
  const double shownMs = nowMs();

  POINT at{x, y};
  ClientToScreen(window, &at);
  // Absolute coordinates run from 0 to 65535 over the primary screen.
  const LONG ax = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  const LONG ay = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  INPUT move = mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, ax, ay);
  SendInput(1, &move, sizeof(INPUT));
  while (nowMs() < shownMs + delayMs) Sleep(1);

  INPUT click[] = {mouse(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE, ax, ay),
                   mouse(MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE, ax, ay)};
  SendInput(2, click, sizeof(INPUT));
  const double clickedMs = nowMs();
  const DWORD clickedTick = GetTickCount();

  const bool ended = WaitForSingleObject(launcher.hProcess, 10000) == WAIT_OBJECT_0;
  const double endedAfterMs = nowMs() - clickedMs;
  DWORD status = 259;
  GetExitCodeProcess(launcher.hProcess, &status);
  std::printf("shown %lu clicked %lu ended_after_ms %.1f status %lu\n", shownTick, clickedTick,
              endedAfterMs, status);
  std::fflush(stdout);
  if (!ended) {
    TerminateProcess(launcher.hProcess, 1);
    return 1;
  }
  return 0;
}
