/* The least a Win32 program can do to show the launcher's window: a borderless
 * popup with an 800 x 598 client area at the system's default place, filled
 * with one colour on WM_PAINT. Nothing else: no pictures, fonts, icon, COM or
 * music. Its start-up under Wine is the floor launcher.exe's is compared with.
 * A click (the button's release, where the launcher acts too) or WM_CLOSE
 * ends it with status 0.
 *
 *   x86_64-w64-mingw32-gcc -O2 -municode -mwindows -o floor.exe floor_win32.c */
#include <windows.h>

enum { kWidth = 800, kHeight = 598 };

static HBRUSH fill;

static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1; /* WM_PAINT covers the whole client area */
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      FillRect(dc, &ps.rcPaint, fill);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int showCommand) {
  (void)previous;
  (void)commandLine;
  /* Not black: an unpainted window is black, and would pass for finished. */
  fill = CreateSolidBrush(RGB(0x30, 0x50, 0x70));
  WNDCLASSEXW windowClass = {0};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  windowClass.lpszClassName = L"FloorWindow";
  if (!fill || !RegisterClassExW(&windowClass)) return 1;
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"floor", WS_POPUP, CW_USEDEFAULT,
                                CW_USEDEFAULT, kWidth, kHeight, NULL, NULL, instance, NULL);
  if (!window) return 1;
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, NULL, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return got < 0 ? 1 : (int)message.wParam;
}
