#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <optional>

#include "backends/win32/form_painter.h"
#include "backends/win32/gdi_handles.h"
#include "forms/form_state.h"
#include "forms/multimedia_controls.h"
#include "forms/runtime.h"

namespace win32_backend {

using forms::ControlId;
using forms::Variant;

// The forms runtime over plain Win32: one borderless window built from a
// design, drawn with GDI into a bitmap of its own and copied to the screen,
// with its load and click events. Everything runs on the thread that
// constructs it, which must have COM initialised (for WIC).
class Win32Runtime : public forms::Runtime {
 public:
  explicit Win32Runtime(const forms::FormDesign& design);
  ~Win32Runtime() override;
  Win32Runtime(const Win32Runtime&) = delete;
  Win32Runtime& operator=(const Win32Runtime&) = delete;

  // Creates the window, runs the form's load handler, draws and shows it
  // with `showCommand` (the one the program was started with).
  void start(forms::FormEvents& form, int showCommand);
  // Delivers messages until the program ends.
  void runEventLoop();

  void setVisible(ControlId control, bool visible) override;
  void setText(ControlId control, std::string text) override;
  std::string text(ControlId control) const override;
  void setProperty(ControlId control, int dispatchId, Variant value) override;
  std::string launcherDirectory() const override;
  void probeFile(std::string_view name) override;
  std::int64_t startProgram(std::string_view commandLine, int showState) override;
  int messageBox(std::string_view prompt, int buttons, std::string_view title) override;
  void unloadWindow() override;
  void end() override;

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void paint();
  void onButton(UINT message, int x, int y);
  void invalidate();

  const forms::FormDesign& design_;
  double scale_ = 1.0;
  int width_ = 0, height_ = 0;
  forms::FormState state_;
  std::unique_ptr<FormPainter> painter_;
  HWND window_ = nullptr;
  // The client area as last drawn; redrawn when the state changed.
  DcPtr frameDc_;
  BitmapPtr frame_;
  bool dirty_ = true;
  forms::MultimediaControls multimedia_;
  forms::FormEvents* form_ = nullptr;
  std::optional<ControlId> pressed_;
  bool ended_ = false;
  std::exception_ptr failure_;  // from a message handler, raised by the loop
};

}  // namespace win32_backend
