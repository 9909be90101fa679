#include "os/win32/files.h"

#include <windows.h>

#include "base/failure.h"
#include "os/win32/system_error.h"
#include "os/win32/utf16.h"

namespace os {

using base::Failure;

void probeFile(std::string_view name) {
  // Sharing everything: a game that is running (or a virus scanner reading
  // it) must not make it look absent.
  HANDLE file = CreateFileW(toUtf16(name).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    throw Failure("cannot open " + std::string(name) + ": " + systemMessage(GetLastError()));
  }
  // Windows refuses directories here already; not every implementation does.
  BY_HANDLE_FILE_INFORMATION info{};
  const bool directory =
      GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(file);
  if (directory) throw Failure(std::string(name) + " is a directory");
}

std::wstring directoryOf(std::wstring_view path) {
  const auto separator = path.find_last_of(L"\\/");
  if (separator == std::wstring_view::npos) return L".";
  // "C:\x.exe": the root keeps its separator.
  if (separator == 2 && path[1] == L':') return std::wstring(path.substr(0, 3));
  return std::wstring(path.substr(0, separator));
}

std::string launcherDirectory() {
  // MAX_PATH is no limit for long paths: grow until the whole name fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw Failure("cannot find the launcher: " + systemMessage(GetLastError()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) throw Failure("cannot find the launcher: path too long");
    path.resize(path.size() * 2);
  }
  return toUtf8(directoryOf(path));
}

std::wstring extendedLengthPath(std::wstring_view path) {
  const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  const bool onDrive = path.size() >= 3 && path[1] == L':' && isSeparator(path[2]);
  const bool onShare = path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) &&
                       path[2] != L'?' && path[2] != L'.';
  if (path.size() < MAX_PATH || (!onDrive && !onShare)) return std::wstring(path);
  std::wstring extended = onDrive ? L"\\\\?\\" : L"\\\\?\\UNC";
  extended += onDrive ? path : path.substr(1);
  for (auto& c : extended) {
    if (c == L'/') c = L'\\';
  }
  return extended;
}

std::optional<std::wstring> findFileIn(std::wstring_view directory, std::wstring_view name) {
  std::wstring path(directory);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += name;
  path = extendedLengthPath(path);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return path;
}

}  // namespace os
