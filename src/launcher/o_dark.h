#pragma once

#include <string>

#include "forms/runtime.h"

namespace launcher {

// The launcher window's handlers: start-up picks the installed edition and
// starts its music; the labels are the commands.
class oDark : public forms::FormEvents {
 public:
  explicit oDark(forms::Runtime& runtime) : runtime_(runtime) {}

  void load() override;
  void click(forms::ControlId control) override;

 private:
  void playMusic(const std::string& path);
  void playGame();
  void startTool(const std::string& program, const std::string& errorTitle);
  void exitLauncher();

  forms::Runtime& runtime_;
};

}  // namespace launcher
