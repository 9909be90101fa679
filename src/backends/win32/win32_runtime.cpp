#include "backends/win32/win32_runtime.h"

#include <windowsx.h>

#include <exception>
#include <utility>

#include "backends/win32/mci_music_device.h"
#include "forms/failure.h"
#include "forms/geometry.h"
#include "forms/hit_test.h"
#include "os/win32/files.h"
#include "os/win32/program_start.h"
#include "os/win32/system_error.h"
#include "os/win32/utf16.h"

namespace win32_backend {
namespace {

using forms::ControlKind;
using forms::Failure;

constexpr const wchar_t* kWindowClass = L"LauncherForm";
// The executable's icon resource, also the window's.
constexpr int kIconResource = 1;

// The display's dots per inch as this per-monitor-aware program sees them
// (the primary display's, where the window opens).
double displayScale() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return forms::scaleForDpi(dpi);
}

}  // namespace

Win32Runtime::Win32Runtime(const forms::FormDesign& design)
    : design_(design),
      state_(design),
      multimedia_(design, [] { return std::make_unique<MciMusicDevice>(); }) {}

Win32Runtime::~Win32Runtime() {
  multimedia_.clear();
  if (window_) DestroyWindow(window_);
}

void Win32Runtime::start(forms::FormEvents& form, int showCommand) {
  form_ = &form;
  scale_ = displayScale();
  width_ = forms::toPixels(design_.clientWidth, scale_);
  height_ = forms::toPixels(design_.clientHeight, scale_);
  painter_ = std::make_unique<FormPainter>(design_, scale_);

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

  form.load();
  if (ended_) return;
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  if (failure_) std::rethrow_exception(failure_);
}

void Win32Runtime::runEventLoop() {
  MSG message;
  while (!ended_) {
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
  if (!runtime || runtime->window_ != window)
    return DefWindowProcW(window, message, wParam, lParam);
  // No exception may cross the system's frames: it ends the loop and is
  // raised again from there.
  try {
    return runtime->handle(message, wParam, lParam);
  } catch (...) {
    runtime->failure_ = std::current_exception();
    runtime->ended_ = true;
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
    case WM_LBUTTONUP:
      onButton(message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      pressed_.reset();
      return 0;
    case WM_CLOSE:
      // Alt+F4 and the task bar's Close: as the design has no handler, the
      // window unloads and the program ends.
      unloadWindow();
      end();
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Win32Runtime::paint() {
  PAINTSTRUCT ps;
  HDC target = BeginPaint(window_, &ps);
  if (!frame_) {
    frameDc_.reset(CreateCompatibleDC(target));
    frame_.reset(CreateCompatibleBitmap(target, width_, height_));
  }
  if (frameDc_ && frame_) {
    Selected selected(frameDc_.get(), frame_.get());
    if (dirty_) {
      painter_->paint(frameDc_.get(), width_, height_, state_);
      dirty_ = false;
    }
    BitBlt(target, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
           ps.rcPaint.bottom - ps.rcPaint.top, frameDc_.get(), ps.rcPaint.left, ps.rcPaint.top,
           SRCCOPY);
  }
  EndPaint(window_, &ps);
}

// A click is a left press and release on the same label.
void Win32Runtime::onButton(UINT message, int x, int y) {
  const auto target = forms::controlAt(design_, state_, x, y, scale_);
  if (message == WM_LBUTTONDOWN) {
    pressed_ = target;
    SetCapture(window_);
    return;
  }
  const auto pressed = std::exchange(pressed_, std::nullopt);
  if (GetCapture() == window_) ReleaseCapture();
  if (target && target == pressed && design_.controls[*target].kind == ControlKind::Label) {
    form_->click(*target);
  }
}

void Win32Runtime::invalidate() {
  dirty_ = true;
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void Win32Runtime::setVisible(ControlId control, bool visible) {
  state_[control].visible = visible;
  invalidate();
}

void Win32Runtime::setText(ControlId control, std::string text) {
  state_[control].text = std::move(text);
  invalidate();
}

std::string Win32Runtime::text(ControlId control) const {
  return state_[control].text;
}

void Win32Runtime::setProperty(ControlId control, int dispatchId, Variant value) {
  multimedia_.setProperty(control, dispatchId, value);
}

std::string Win32Runtime::launcherDirectory() const {
  return os::launcherDirectory();
}

void Win32Runtime::probeFile(std::string_view name) {
  os::probeFile(name);
}

std::int64_t Win32Runtime::startProgram(std::string_view commandLine, int showState) {
  return os::startProgram(commandLine, showState);
}

int Win32Runtime::messageBox(std::string_view prompt, int buttons, std::string_view title) {
  // Modal: the window takes no clicks while the box is up.
  const int answer = MessageBoxW(window_, os::toUtf16(prompt).c_str(), os::toUtf16(title).c_str(),
                                 static_cast<UINT>(buttons));
  pressed_.reset();
  return answer;
}

void Win32Runtime::unloadWindow() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

void Win32Runtime::end() {
  ended_ = true;
  PostQuitMessage(0);
}

}  // namespace win32_backend
