#include "launcher/o_dark.h"

#include "forms/failure.h"
#include "forms/multimedia_properties.h"
#include "launcher/o_dark_design.h"

namespace launcher {

using forms::Failure;
using namespace control;
using namespace forms::mci;

void oDark::load() {
  try {
    runtime_.probeFile("dvremar.exe");
    playMusic(runtime_.launcherDirectory() + "/launch_res/dvremar1.mp3");
  } catch (const Failure&) {
    // Anything short of a complete first-edition set-up means the sequel.
    runtime_.setVisible(FirstEditionArt, false);
    runtime_.setText(GameProgram, "dvremar2.exe");
    runtime_.setText(EditionCaption, "DvRemAR 2 KVA");
    playMusic(runtime_.launcherDirectory() + "/launch_res/dvremar2.mp3");
  }
}

void oDark::playMusic(const std::string& path) {
  runtime_.setProperty(ThemeMusic, kCommand, std::string("close"));
  runtime_.setProperty(ThemeMusic, kDeviceType, std::string("MPEGVideo"));
  runtime_.setProperty(ThemeMusic, kUpdateInterval, std::int32_t{0});
  runtime_.setProperty(ThemeMusic, kFileName, path);
  runtime_.setProperty(ThemeMusic, kWait, true);
  runtime_.setProperty(ThemeMusic, kCommand, std::string("Open"));
  runtime_.setProperty(ThemeMusic, kNotify, true);
  runtime_.setProperty(ThemeMusic, kWait, false);
  runtime_.setProperty(ThemeMusic, kCommand, std::string("Play"));
}

void oDark::click(forms::ControlId control) {
  switch (control) {
    case PlayGame:
      playGame();
      break;
    case ConfigureGame:
      startTool("dvconfig.exe", "DvRemar Config Executable Error");
      break;
    case UpdateGame:
      startTool("dvupdate.exe", "DvRemar Update Executable Error");
      break;
    case ExitLauncher:
      exitLauncher();
      break;
    default:
      // The edition caption is no command: there is nothing for it to show.
      break;
  }
}

// Play Game: start the edition's game, and the launcher's work is done.
void oDark::playGame() {
  try {
    runtime_.startProgram(runtime_.text(GameProgram), forms::kShowMinimized);
    runtime_.end();
  } catch (const Failure&) {
    runtime_.messageBox("Couldn't launch " + runtime_.text(GameProgram), forms::kOkOnly,
                        "DvRemar Executable Error");
  }
}

// Configure Game and Update Game: the launcher stays open and the music goes on.
void oDark::startTool(const std::string& program, const std::string& errorTitle) {
  try {
    runtime_.startProgram(program, forms::kShowMinimized);
  } catch (const Failure&) {
    runtime_.messageBox("Couldn't launch " + program, forms::kOkOnly, errorTitle);
  }
}

void oDark::exitLauncher() {
  runtime_.unloadWindow();
  runtime_.end();
}

}  // namespace launcher
