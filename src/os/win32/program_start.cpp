#include "os/win32/program_start.h"

#include <windows.h>

#include <string>

#include "base/failure.h"
#include "os/win32/system_error.h"
#include "os/win32/utf16.h"

namespace os {

std::int64_t startProgram(std::string_view commandLine, int showState) {
  // CreateProcessW may write into the command line: it gets a copy.
  std::wstring line = toUtf16(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showState);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    throw base::Failure("cannot start " + std::string(commandLine) + ": " +
                        systemMessage(GetLastError()));
  }
  // Not watched: the program runs on its own.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}

}  // namespace os
