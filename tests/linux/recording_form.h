#pragma once

#include <vector>

#include "forms/runtime.h"

// oDark's commands, without running them: what was clicked is written down.
class RecordingForm : public forms::FormEvents {
 public:
  void load() override {}
  void click(forms::ControlId control) override { clicks.push_back(control); }
  std::vector<forms::ControlId> clicks;
};
