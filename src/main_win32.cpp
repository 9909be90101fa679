#include <windows.h>

#include <exception>

#include "backends/win32/win32_runtime.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"
#include "os/win32/utf16.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  try {
    win32_backend::Win32Runtime runtime(launcher::oDarkDesign());
    launcher::oDark form(runtime.host());
    runtime.start(form, showCommand);
    runtime.runEventLoop();
    // Ending is immediate: the music has stopped, and Windows takes the window
    // with the process; neither is taken down first.
    ExitProcess(0);
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, os::toUtf16(e.what()).c_str(), L"launcher", MB_OK | MB_ICONERROR);
    ExitProcess(1);
  }
}
