// Asks the launcher's window to close from outside, as the system does for
// the task bar's Close: posts WM_CLOSE to the window of class "LauncherForm".
// Exit status 0 once posted, 1 where there is no such window.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const HWND window = FindWindowW(L"LauncherForm", nullptr);
  return window && PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
}
