#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "backends/win32/form_painter.h"
#include "backends/win32/gdi_handles.h"
#include "backends/win32/late_music_device.h"
#include "backends/win32/xinput_pads.h"
#include "forms/backend.h"
#include "forms/form_host.h"

namespace win32_backend {

// Tells of a failure that ends the launcher: a box over `owner` (none: on its
// own). Nothing goes to a console.
void reportFailure(const std::exception& failure, HWND owner = nullptr);

// Ends the process at once with `status`: no destructor, no DLL detach, no
// join runs after it.
[[noreturn]] void endProcessNow(int status);

// The forms runtime over plain Win32: one borderless window built from a
// design, drawn with GDI into a bitmap of its own and copied to the screen,
// whose form the host runs.
//
// Threads: the window, its messages and the host belong to the thread that
// constructs it. While that thread makes the window, a worker draws the first
// frame: the painter and the frame are the worker's until showWindow() has
// waited for it, then that thread's. The painter decodes pictures and
// prepares fonts on workers of its own, and the multimedia controls run theirs.
class Win32Runtime : private forms::Backend {
 public:
  // `readPads`: what the pads' state is read through in place of the
  // system's XInput (tests).
  explicit Win32Runtime(const forms::FormDesign& design, XInputPads::GetState readPads = nullptr);
  ~Win32Runtime() override;
  Win32Runtime(const Win32Runtime&) = delete;
  Win32Runtime& operator=(const Win32Runtime&) = delete;

  // What the form's handlers speak to.
  forms::FormHost& host() { return host_; }
  // Runs the program: creates the window, has the host run the form's load
  // handler and show the window with `showCommand` (the one the program was
  // started with), then delivers messages. Every way out is the host's
  // ending: a failure is reported and ends the program with status 1.
  [[noreturn]] void run(forms::FormEvents& form, int showCommand);
  // The parts of run(), for tests that drive the window themselves.
  void start(forms::FormEvents& form, int showCommand);
  void runEventLoop();
  HWND window() const { return window_; }

 private:
  std::string launcherDirectory() const override;
  void probeFile(std::string_view name) override;
  std::int64_t startProgram(std::string_view commandLine, int showState) override;
  std::unique_ptr<forms::MusicDevice> makeMusicDevice() override;
  void showWindow() override;
  void redraw() override;
  int messageBox(std::string_view prompt, int buttons, std::string_view title) override;
  [[noreturn]] void endProcessNow(int status) override;

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void onKeyDown(UINT key, bool wasDown);
  // The box's keys, taken from its dialog's own loop for the input model.
  static LRESULT CALLBACK filterBoxKeys(int code, WPARAM wParam, LPARAM lParam);
  // Closes the box as its OK does, once the host says it is answered.
  void closeAnsweredBox();
  // Asks XInput at the pace its pads need now, or stops asking.
  void pacePads();
  void onPadTimer();
  void registerWindowClass();
  void createWindow();
  void drawFrame(const forms::DrawPlan& plan);
  void finishShowing();
  void setIcons();
  void paint();
  // Draws at the scale for `dpi` from now on, as far as `workArea` holds the
  // window; true if the scale changed.
  bool rescale(unsigned dpi, const RECT& workArea);
  void onDpiChanged(unsigned dpi, const RECT& suggested);

  const forms::FormDesign& design_;
  XInputPads::GetState readPads_;
  double scale_;
  int width_, height_;
  // Made with the first frame; its workers decode and prepare fonts then.
  std::unique_ptr<FormPainter> painter_;
  HWND window_ = nullptr;
  int showCommand_ = SW_SHOWNORMAL;
  // The client area as last drawn, selected into its own device context;
  // drawn again when the state changed.
  BitmapPtr frame_;
  DcPtr frameDc_;
  bool dirty_ = true;
  // While the window lets the mouse go itself: that is no lost press.
  bool releasingCapture_ = false;
  // Game controllers: loaded when the window (or its box) has focus once
  // its first frame is out, asked only while one of them has it.
  std::optional<XInputPads> pads_;
  bool focused_ = false;
  // messageBox() runs MessageBoxW; a pad answered it, and it is told to close.
  bool boxShowing_ = false;
  bool boxClosing_ = false;
  bool frameShown_ = false;
  // Music devices asked for before the first frame was out, to be made then.
  // The host's multimedia controls own them, and outlive the start.
  std::vector<LateMusicDevice*> lateDevices_;
  std::optional<int> padInterval_;  // the pads' timer, when it runs
  std::exception_ptr failure_;      // from a message handler, raised by the loop
  bool reportingFailure_ = false;   // a close meanwhile still ends with status 1
  // Last, so destroyed first: the music stops before the painter goes.
  forms::FormHost host_;
};

}  // namespace win32_backend
