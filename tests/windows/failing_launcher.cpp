// The launcher's window and theme with a form whose every click fails: how a
// failure in a window procedure ends the program (a box, then status 1).
#include <windows.h>

#include "backends/win32/win32_runtime.h"
#include "forms/failure.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"

namespace {

class FailingClicks : public launcher::oDark {
 public:
  using oDark::oDark;
  void click(forms::ControlId) override { throw forms::Failure("a click failed"); }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  auto* runtime = new win32_backend::Win32Runtime(launcher::oDarkDesign());
  auto* form = new FailingClicks(runtime->host());
  runtime->run(*form, showCommand);
}
