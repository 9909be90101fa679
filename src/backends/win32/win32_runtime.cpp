#include "backends/win32/win32_runtime.h"

#include <windowsx.h>

#include "backends/win32/mci_music_device.h"
#include "forms/failure.h"
#include "forms/geometry.h"
#include "os/win32/files.h"
#include "os/win32/program_start.h"
#include "os/win32/system_error.h"
#include "os/win32/utf16.h"

namespace win32_backend {
namespace {

using forms::Failure;

constexpr const wchar_t* kWindowClass = L"LauncherForm";
// The executable's icon resource, also the window's.
constexpr int kIconResource = 1;

// From the display's dots per inch as this per-monitor-aware program sees
// them (the primary display's, where the window opens), as far as its work
// area holds the window.
double displayScale(const forms::FormDesign& design) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const double scale = forms::scaleForDpi(dpi);
  RECT work{};
  if (scale <= 1.0 || !SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return scale;
  return forms::scaleToFit(scale, design, work.right - work.left, work.bottom - work.top);
}

}  // namespace

Win32Runtime::Win32Runtime(const forms::FormDesign& design)
    : design_(design),
      scale_(displayScale(design)),
      width_(forms::toPixels(design.clientWidth, scale_)),
      height_(forms::toPixels(design.clientHeight, scale_)),
      painter_(std::make_unique<FormPainter>(design, scale_)),
      host_(design, *this) {
  host_.setWindowScale(scale_);
}

Win32Runtime::~Win32Runtime() {
  if (window_) DestroyWindow(window_);
}

void Win32Runtime::start(forms::FormEvents& form, int showCommand) {
  showCommand_ = showCommand;
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = module;
  windowClass.hIcon = LoadIconW(module, MAKEINTRESOURCEW(kIconResource));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass)) {
    throw Failure("cannot register the window class: " + os::systemMessage(GetLastError()));
  }
  // No frame at all: the window is its client area. The position is the
  // system's default placement.
  const std::wstring title = os::toUtf16(design_.title);
  window_ =
      CreateWindowExW(0, kWindowClass, title.c_str(), WS_POPUP | WS_CLIPCHILDREN, CW_USEDEFAULT,
                      CW_USEDEFAULT, width_, height_, nullptr, nullptr, module, this);
  if (!window_) throw Failure("cannot create the window: " + os::systemMessage(GetLastError()));
  host_.start(form);
  if (failure_) std::rethrow_exception(failure_);
}

// The frame is complete before the window maps, so that the first thing on
// the screen is the whole window; painting then only copies it.
void Win32Runtime::showWindow() {
  drawFrame();
  ShowWindow(window_, showCommand_);
  UpdateWindow(window_);
  GdiFlush();
}

void Win32Runtime::drawFrame() {
  if (!frame_) {
    HDC screen = GetDC(window_);
    frameDc_.reset(CreateCompatibleDC(screen));
    frame_.reset(CreateCompatibleBitmap(screen, width_, height_));
    ReleaseDC(window_, screen);
    if (!frameDc_ || !frame_) throw Failure("cannot draw: out of memory for the frame");
    SelectObject(frameDc_.get(), frame_.get());
  }
  painter_->paint(frameDc_.get(), host_.plan());
  dirty_ = false;
}

void Win32Runtime::runEventLoop() {
  MSG message;
  while (!host_.ended() && !failure_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) break;  // WM_QUIT
    if (got < 0) throw Failure("message loop: " + os::systemMessage(GetLastError()));
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (failure_) std::rethrow_exception(failure_);
}

LRESULT CALLBACK Win32Runtime::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* runtime = reinterpret_cast<Win32Runtime*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!runtime || runtime->window_ != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // No exception may cross the system's frames: it ends the loop and is
  // raised again from there.
  try {
    return runtime->handle(message, wParam, lParam);
  } catch (...) {
    runtime->failure_ = std::current_exception();
    PostQuitMessage(1);
    return 0;
  }
}

LRESULT Win32Runtime::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the whole client area is painted from the frame bitmap
    case WM_PAINT:
      paint();
      return 0;
    case WM_LBUTTONDOWN:
      SetCapture(window_);
      host_.press(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
      // Let go of the mouse before the click's handler runs: it may show a box.
      releasingCapture_ = true;
      if (GetCapture() == window_) ReleaseCapture();
      releasingCapture_ = false;
      host_.release(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      if (!releasingCapture_) host_.cancelPress();
      return 0;
    case WM_CLOSE:
      // Alt+F4 and the task bar's Close: as the design has no handler, the
      // window unloads and the program ends.
      host_.unloadWindow();
      host_.end();
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Win32Runtime::paint() {
  PAINTSTRUCT ps;
  HDC target = BeginPaint(window_, &ps);
  if (dirty_ || !frame_) drawFrame();
  BitBlt(target, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
         ps.rcPaint.bottom - ps.rcPaint.top, frameDc_.get(), ps.rcPaint.left, ps.rcPaint.top,
         SRCCOPY);
  EndPaint(window_, &ps);
}

void Win32Runtime::redraw() {
  dirty_ = true;
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

std::string Win32Runtime::launcherDirectory() const {
  return os::launcherDirectory();
}

void Win32Runtime::probeFile(std::string_view name) {
  os::probeFile(name);
}

std::int64_t Win32Runtime::startProgram(std::string_view commandLine, int showState) {
  return os::startProgram(commandLine, showState, os::launcherDirectory());
}

// Made on this thread, whose messages carry its "played out" notices.
std::unique_ptr<forms::MusicDevice> Win32Runtime::makeMusicDevice() {
  return std::make_unique<MciMusicDevice>();
}

int Win32Runtime::messageBox(std::string_view prompt, int buttons, std::string_view title) {
  // Owned by the window: Windows keeps its clicks from it while the box is up.
  return MessageBoxW(window_, os::toUtf16(prompt).c_str(), os::toUtf16(title).c_str(),
                     static_cast<UINT>(buttons));
}

// At once: a worker stuck in a device call may hold what an orderly exit
// would wait for.
void Win32Runtime::endProcessNow(int status) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace win32_backend
