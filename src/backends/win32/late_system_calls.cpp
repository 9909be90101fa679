#include "backends/win32/late_system_calls.h"

namespace win32_backend::late {
namespace {

// Each DLL stays loaded once found: the functions are kept.
template <typename Function>
Function find(const wchar_t* library, const char* name) {
  const HMODULE module = LoadLibraryW(library);
  if (!module) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

HRESULT coInitializeEx(DWORD concurrency) {
  static const auto function = find<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
  return function ? function(nullptr, concurrency) : E_NOTIMPL;
}

void coUninitialize() {
  static const auto function = find<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize");
  if (function) function();
}

HRESULT coCreateInstance(REFCLSID classId, DWORD context, REFIID interfaceId, void** object) {
  static const auto function = find<decltype(&CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
  if (!function) {
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
  }
  return function(classId, nullptr, context, interfaceId, object);
}

MCIERROR sendMciCommand(const wchar_t* command, HWND callback) {
  static const auto function = find<decltype(&mciSendStringW)>(L"winmm.dll", "mciSendStringW");
  return function ? function(command, nullptr, 0, callback) : MCIERR_DEVICE_NOT_INSTALLED;
}

BOOL mciErrorText(MCIERROR error, wchar_t* text, UINT length) {
  static const auto function =
      find<decltype(&mciGetErrorStringW)>(L"winmm.dll", "mciGetErrorStringW");
  return function ? function(error, text, length) : FALSE;
}

MCIDEVICEID mciDeviceId(const wchar_t* alias) {
  static const auto function = find<decltype(&mciGetDeviceIDW)>(L"winmm.dll", "mciGetDeviceIDW");
  return function ? function(alias) : 0;
}

}  // namespace win32_backend::late
