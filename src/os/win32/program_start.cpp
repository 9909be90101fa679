#include "os/win32/program_start.h"

#include <windows.h>

#include <optional>
#include <string>

#include "base/failure.h"
#include "os/win32/files.h"
#include "os/win32/system_error.h"
#include "os/win32/utf16.h"

namespace os {
namespace {

// A program's file name alone: no folder, no drive, no quotes, no arguments.
bool isBareName(std::wstring_view commandLine) {
  return !commandLine.empty() && commandLine.find_first_of(L"\\/:\" \t") == std::wstring::npos;
}

}  // namespace

std::int64_t startProgram(std::string_view commandLine, int showState,
                          const std::string& launcherDirectory) {
  // CreateProcessW may write into the command line: it gets a copy.
  std::wstring line = toUtf16(commandLine);
  // The launcher's folder is where Windows' search looks first too: naming
  // the program found there changes the order of nothing, and the program
  // still sees the bare name as its command line.
  std::optional<std::wstring> program;
  if (isBareName(line)) program = findFileIn(toUtf16(launcherDirectory), line);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showState);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program ? program->c_str() : nullptr, line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    throw base::Failure("cannot start " + std::string(commandLine) + ": " +
                        systemMessage(GetLastError()));
  }
  // Not watched: the program runs on its own.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}

}  // namespace os
