#include "launcher/o_dark.h"

#include "launcher/o_dark_design.h"
#include "platform/failure.h"

namespace launcher {

using platform::Failure;
using namespace control;

namespace {
// Multimedia control automation properties.
constexpr int kCommand = 23;
constexpr int kDeviceType = 21;
constexpr int kFileName = 22;
}  // namespace

void oDark::load() {
  try {
    runtime_.probeFile("dvremar.exe");
    playMusic(runtime_.launcherDirectory() + "/launch_res/dvremar1.mp3");
  } catch (const Failure&) {
    // Anything short of a complete first-edition set-up means the sequel.
    runtime_.setVisible(Image1, false);
    runtime_.setText(Text1, "dvremar2.exe");
    runtime_.setText(Label3, "DvRemAR 2 KVA");
    playMusic(runtime_.launcherDirectory() + "/launch_res/dvremar2.mp3");
  }
}

void oDark::playMusic(const std::string& path) {
  runtime_.setProperty(cmpc, kCommand, std::string("close"));
  runtime_.setProperty(cmpc, kDeviceType, std::string("MPEGVideo"));
  runtime_.setProperty(cmpc, 39, std::int32_t{0});
  runtime_.setProperty(cmpc, kFileName, path);
  runtime_.setProperty(cmpc, 25, true);
  runtime_.setProperty(cmpc, kCommand, std::string("Open"));
  runtime_.setProperty(cmpc, 24, true);
  runtime_.setProperty(cmpc, 25, false);
  runtime_.setProperty(cmpc, kCommand, std::string("Play"));
}

void oDark::click(platform::ControlId /*control*/) {
  // The commands come with the next step of the launcher.
}

}  // namespace launcher
