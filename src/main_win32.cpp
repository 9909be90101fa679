#include <windows.h>

#include <exception>

#include "backends/win32/win32_runtime.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  try {
    // Never destroyed: the program ends in the host's ending.
    auto* runtime = new win32_backend::Win32Runtime(launcher::oDarkDesign());
    auto* form = new launcher::oDark(runtime->host());
    runtime->run(*form, showCommand);
  } catch (const std::exception& e) {
    // No window, no host: nothing to stop first.
    win32_backend::reportFailure(e);
    win32_backend::endProcessNow(1);
  }
}
