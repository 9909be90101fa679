#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "forms/form_design.h"

namespace forms {

// An automation property value.
using Variant = std::variant<std::string, std::int32_t, bool>;

// Show-state for a started program's first window: minimized and activated.
inline constexpr int kShowMinimized = 2;
// Message-box button style: OK only, no icon.
inline constexpr int kOkOnly = 0;

// What a form's handlers may ask of the forms runtime. Every service that can
// fail throws forms::Failure.
class Runtime {
 public:
  virtual ~Runtime() = default;

  virtual void setVisible(ControlId control, bool visible) = 0;
  // Text of a text field or caption of a label.
  virtual void setText(ControlId control, std::string text) = 0;
  virtual std::string text(ControlId control) const = 0;
  virtual void setProperty(ControlId control, int dispatchId, Variant value) = 0;

  virtual std::string launcherDirectory() const = 0;
  // Opens `name` for reading, relative to the working directory, and closes it.
  virtual void probeFile(std::string_view name) = 0;
  // Starts `commandLine` without waiting for it; returns its task identifier.
  virtual std::int64_t startProgram(std::string_view commandLine, int showState) = 0;
  virtual int messageBox(std::string_view prompt, int buttons, std::string_view title) = 0;

  virtual void unloadWindow() = 0;
  // No further event runs once the current handler returns.
  virtual void end() = 0;
};

// A form's event handlers, called by the runtime on its one thread.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  virtual void load() = 0;
  virtual void click(ControlId control) = 0;
};

}  // namespace forms
