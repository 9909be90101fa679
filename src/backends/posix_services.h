#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forms/backend.h"

namespace backends {

// What every Linux shell gives the form host alike: files, the launcher's
// directory, program start, the theme's device (SDL_mixer) and the ending.
// A shell adds its window.
class PosixServices : public forms::Backend {
 public:
  std::string launcherDirectory() const override;
  void probeFile(std::string_view name) override;
  std::int64_t startProgram(std::string_view commandLine, int showState) override;
  std::unique_ptr<forms::MusicDevice> makeMusicDevice() override;
  // The system releases the window, the display and the devices: no
  // library's teardown races with its threads' work still on its way.
  [[noreturn]] void endProcessNow(int status) override;
};

}  // namespace backends
