#pragma once

#include <windows.h>
// After windows.h, whose types they use.
#include <mmsystem.h>
#include <objbase.h>

namespace win32_backend::late {

// The few functions of ole32 and winmm that the launcher calls, found when
// first called rather than imported: every imported DLL is loaded, and its
// start-up run, before the program's first instruction, and the first frame
// needs neither of these. Where a DLL or function is missing, the call fails
// as the function itself would.
HRESULT coInitializeEx(DWORD concurrency);
void coUninitialize();
HRESULT coCreateInstance(REFCLSID classId, DWORD context, REFIID interfaceId, void** object);

MCIERROR sendMciCommand(const wchar_t* command, HWND callback);
BOOL mciErrorText(MCIERROR error, wchar_t* text, UINT length);
MCIDEVICEID mciDeviceId(const wchar_t* alias);

}  // namespace win32_backend::late
