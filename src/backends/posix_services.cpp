#include "backends/posix_services.h"

#include "backends/sound/mixer_music_device.h"
#include "os/posix/files.h"
#include "os/posix/program_start.h"
#include "os/posix/signals.h"

namespace backends {

std::string PosixServices::launcherDirectory() const {
  return os::launcherDirectory();
}

void PosixServices::probeFile(std::string_view name) {
  os::probeFile(name);
}

std::int64_t PosixServices::startProgram(std::string_view commandLine, int showState) {
  return os::startProgram(commandLine, showState, os::launcherDirectory());
}

std::unique_ptr<forms::MusicDevice> PosixServices::makeMusicDevice() {
  return std::make_unique<sound::MixerMusicDevice>(os::launcherDirectory());
}

void PosixServices::endProcessNow(int status) {
  os::endProcessNow(status);
}

}  // namespace backends
