// A stand-in for the game and its tools: appends one line to the file named
// by STAND_IN_RECORD and ends. The line holds the show-state it was started
// with, whether that show-state was set, its launcher directory and its whole
// command line, tab-separated:
//   2<TAB>1<TAB>C:\games<TAB>dvremar.exe
#include <windows.h>

#include <string>

#include "os/win32/files.h"
#include "os/win32/utf16.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  const std::string line = std::to_string(startup.wShowWindow) + '\t' +
                           ((startup.dwFlags & STARTF_USESHOWWINDOW) ? "1" : "0") + '\t' +
                           os::launcherDirectory() + '\t' + os::toUtf8(GetCommandLineW()) + '\n';
  wchar_t record[32768];
  if (!GetEnvironmentVariableW(L"STAND_IN_RECORD", record, 32768)) return 2;
  HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
