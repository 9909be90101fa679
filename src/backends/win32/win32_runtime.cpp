#include "backends/win32/win32_runtime.h"

#include <windowsx.h>

#include <array>
#include <future>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/win32/late_music_device.h"
#include "backends/win32/mci_music_device.h"
#include "forms/controller_input.h"
#include "forms/failure.h"
#include "forms/geometry.h"
#include "forms/key_input.h"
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
// The timer that has XInput asked for the pads' state.
constexpr UINT_PTR kPadTimer = 1;

// The keypad's Enter is VK_RETURN too.
std::optional<forms::NavigationKey> navigationKeyOf(WPARAM key) {
  using forms::NavigationKey;
  switch (key) {
    case VK_DOWN:
      return NavigationKey::Down;
    case VK_UP:
      return NavigationKey::Up;
    case VK_TAB:
      return NavigationKey::Tab;
    case VK_RETURN:
      return NavigationKey::Return;
    case VK_SPACE:
      return NavigationKey::Space;
    case VK_ESCAPE:
      return NavigationKey::Escape;
    default:
      return std::nullopt;
  }
}

// The keys down as the thread's input now stands (what its messages so far
// have said), as the focus comes.
std::vector<forms::InputModel::KeyCode> keysDownNow() {
  std::array<BYTE, 256> state{};
  std::vector<forms::InputModel::KeyCode> down;
  if (!GetKeyboardState(state.data())) return down;
  for (std::size_t key = 0; key < state.size(); ++key) {
    if (state[key] & 0x80) down.push_back(forms::InputModel::KeyCode(key));
  }
  return down;
}

struct BoxSearch {
  HWND owner;
  HWND box = nullptr;
};

// A callback of the system's (its calling convention, on 32-bit Windows).
BOOL CALLBACK takeBoxOf(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<BoxSearch*>(param);
  wchar_t name[16]{};
  GetClassNameW(window, name, int(std::size(name)));
  if (GetWindow(window, GW_OWNER) != search.owner || std::wstring_view(name) != L"#32770") {
    return TRUE;
  }
  search.box = window;
  return FALSE;
}

// A message box of this thread's, owned by `owner`.
HWND messageBoxOf(HWND owner) {
  BoxSearch search{owner};
  EnumThreadWindows(GetCurrentThreadId(), takeBoxOf, reinterpret_cast<LPARAM>(&search));
  return search.box;
}

// The system's DPI (the primary display's): all there is before the window.
unsigned systemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? unsigned(dpi) : 96;
}

// The DPI of the display the window is on, as this per-monitor-aware program
// sees it. GetDpiForWindow came with Windows 10 (1607): it is looked up at run
// time, so that the program still starts on older Windows, which then gets
// the system's DPI.
unsigned windowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const GetDpiForWindowFunction getDpiForWindow = [] {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return GetDpiForWindowFunction{};
    return reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForWindow")));
  }();
  if (getDpiForWindow) {
    if (const UINT dpi = getDpiForWindow(window)) return dpi;
  }
  return systemDpi();
}

RECT primaryWorkArea() {
  RECT work{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return RECT{};
  return work;
}

RECT workAreaOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return primaryWorkArea();
  return info.rcWork;
}

// From a display's dots per inch, as far as its work area holds the window.
double scaleFor(const forms::FormDesign& design, unsigned dpi, const RECT& work) {
  return forms::scaleForDisplay(design, dpi, work.right - work.left, work.bottom - work.top);
}

}  // namespace

void reportFailure(const std::exception& failure, HWND owner) {
  MessageBoxW(owner, os::toUtf16(failure.what()).c_str(), L"launcher", MB_OK | MB_ICONERROR);
}

void endProcessNow(int status) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  // Not reached: a process that terminates itself does not come back.
  for (;;) Sleep(INFINITE);
}

Win32Runtime::Win32Runtime(const forms::FormDesign& design, XInputPads::GetState readPads)
    : design_(design),
      readPads_(readPads),
      scale_(scaleFor(design, systemDpi(), primaryWorkArea())),
      width_(forms::toPixels(design.clientWidth, scale_)),
      height_(forms::toPixels(design.clientHeight, scale_)),
      host_(design, *this) {
  host_.setWindowScale(scale_);
}

Win32Runtime::~Win32Runtime() {
  if (window_) DestroyWindow(window_);
}

void Win32Runtime::run(forms::FormEvents& form, int showCommand) {
  host_.runToEnd(
      [&] {
        start(form, showCommand);
        runEventLoop();
      },
      [this](const std::exception& failure) {
        reportingFailure_ = true;
        // The quit that carried a handler's failure out of the loop may
        // still be pending: the box would take it and close at once, unread.
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        reportFailure(failure, window_);
      });
}

void Win32Runtime::start(forms::FormEvents& form, int showCommand) {
  showCommand_ = showCommand;
  registerWindowClass();
  // The load handler first, then showWindow(): the window is made with the
  // form's state settled, while a worker draws its first frame.
  host_.start(form);
  if (failure_) std::rethrow_exception(failure_);
}

void Win32Runtime::registerWindowClass() {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kWindowClass;
  // Registered once per process (a test may make more than one runtime).
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw Failure("cannot register the window class: " + os::systemMessage(GetLastError()));
  }
}

void Win32Runtime::createWindow() {
  // No frame at all: the window is its client area. The position is the
  // system's default placement.
  const std::wstring title = os::toUtf16(design_.title);
  window_ = CreateWindowExW(0, kWindowClass, title.c_str(), WS_POPUP | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, width_, height_, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!window_) throw Failure("cannot create the window: " + os::systemMessage(GetLastError()));
}

// The frame is complete before the window maps, so that the first thing on
// the screen is the whole window; painting then only copies it. Windows
// takes longer to make the window than the painter takes to prepare and draw
// the frame: a worker does that meanwhile, at the system's DPI.
void Win32Runtime::showWindow() {
  std::future<void> drawn = std::async(std::launch::async, [this, plan = host_.plan()] {
    painter_ = std::make_unique<FormPainter>(design_, scale_);
    drawFrame(plan);
  });
  // Its destructor waits for the worker, should the window not be made.
  createWindow();
  drawn.get();
  // The display the window opened on may have a DPI other than the system's.
  if (rescale(windowDpi(window_),
              workAreaOf(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST)))) {
    SetWindowPos(window_, nullptr, 0, 0, width_, height_,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    drawFrame(host_.plan());
  }
  ShowWindow(window_, showCommand_);
  UpdateWindow(window_);
  GdiFlush();
  finishShowing();
}

// Into a bitmap like the screen's: the first one is drawn before the window
// exists.
void Win32Runtime::drawFrame(const forms::DrawPlan& plan) {
  if (!frame_) {
    HDC screen = GetDC(nullptr);
    frameDc_.reset(CreateCompatibleDC(screen));
    frame_.reset(CreateCompatibleBitmap(screen, width_, height_));
    ReleaseDC(nullptr, screen);
    if (!frameDc_ || !frame_) throw Failure("cannot draw: out of memory for the frame");
    SelectObject(frameDc_.get(), frame_.get());
  }
  painter_->paint(frameDc_.get(), plan);
  dirty_ = false;
}

// Returns once this thread has handled what showing the window brought and
// would wait: the frame then is out (Wine puts a window's pixels on the X
// server only when its thread goes idle). Only then are the music's device,
// the window's icons and the controllers made, and then the host opens the
// music: the first frame needs none of them.
void Win32Runtime::finishShowing() {
  MSG message;
  while (!failure_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The event loop's to take.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  frameShown_ = true;
  for (LateMusicDevice* device : std::exchange(lateDevices_, {})) device->make();
  setIcons();
  pacePads();
}

// For the task bar and the window switcher, not for the first frame.
void Win32Runtime::setIcons() {
  struct Size {
    WPARAM which;
    int width, height;  // system metrics
  };
  const HINSTANCE module = GetModuleHandleW(nullptr);
  for (const Size& size :
       {Size{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}, Size{ICON_BIG, SM_CXICON, SM_CYICON}}) {
    // Shared: the system keeps it for the process.
    const HANDLE icon =
        LoadImageW(module, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                   GetSystemMetrics(size.width), GetSystemMetrics(size.height), LR_SHARED);
    if (icon) SendMessageW(window_, WM_SETICON, size.which, reinterpret_cast<LPARAM>(icon));
  }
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
    case WM_DPICHANGED:
      onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    // Alt+F4 comes as WM_SYSKEYDOWN and stays the system's; a key let go
    // while Alt is held is still let go.
    case WM_KEYDOWN:
      onKeyDown(UINT(wParam), (lParam & (1 << 30)) != 0);
      return 0;
    case WM_KEYUP:
      host_.keyUp(UINT(wParam));
      return 0;
    case WM_SYSKEYUP:
      host_.keyUp(UINT(wParam));
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_SETFOCUS:
      focused_ = true;
      host_.focusGained(keysDownNow());
      pacePads();
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      host_.focusLost();
      pacePads();
      return 0;
    case WM_TIMER:
      if (wParam != kPadTimer) return DefWindowProcW(window_, message, wParam, lParam);
      onPadTimer();
      return 0;
    case WM_CLOSE:
      // Alt+F4 and the task bar's Close: as the design has no handler, the
      // window unloads and the program ends as Exit ends it (while a failure
      // is being reported, as the failure ends it). Never returns.
      host_.unloadWindow();
      host_.endProgram(reportingFailure_ ? 1 : 0);
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

// The box has the focus the window gave it: the pads are still the player's.
void Win32Runtime::pacePads() {
  const bool focused = focused_ || boxShowing_;
  if (focused && frameShown_ && !pads_) {
    if (readPads_) {
      pads_.emplace(readPads_);
    } else {
      pads_.emplace();
    }
  }
  const std::optional<int> interval =
      pads_ && pads_->available()
          ? forms::controllerPollInterval({.focused = focused, .connected = pads_->anyConnected()})
          : std::nullopt;
  if (interval == padInterval_) return;
  if (interval) {
    SetTimer(window_, kPadTimer, UINT(*interval), nullptr);
  } else {
    KillTimer(window_, kPadTimer);
  }
  padInterval_ = interval;
}

// MessageBoxW's own loop delivers the window's timer too, so this also runs
// while the box is up (and may run inside a command a pad started).
void Win32Runtime::onPadTimer() {
  if (!pads_ || !(focused_ || boxShowing_)) return;
  for (const forms::Navigation input : pads_->poll()) host_.navigate(input);
  closeAnsweredBox();
  pacePads();  // a pad came or went
}

// Where the box is not made yet, at the next reading.
void Win32Runtime::closeAnsweredBox() {
  if (!boxShowing_ || !host_.boxAnswered() || boxClosing_) return;
  if (const HWND box = messageBoxOf(window_)) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    boxClosing_ = true;
  }
}

namespace {
// The runtime whose box is up on this thread, for the box's key filter.
thread_local Win32Runtime* runtimeOfBox = nullptr;
}  // namespace

// The keys that answer a box are the model's to judge, so that neither a
// held key's repeat nor a key held as the box opened answers it: the dialog
// never sees them. Its mouse and the rest of its keys stay the system's.
LRESULT CALLBACK Win32Runtime::filterBoxKeys(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  Win32Runtime* runtime = runtimeOfBox;
  if (code == MSGF_DIALOGBOX && runtime && message &&
      (message->message == WM_KEYDOWN || message->message == WM_KEYUP)) {
    const auto key = navigationKeyOf(message->wParam);
    if (key == forms::NavigationKey::Return || key == forms::NavigationKey::Space ||
        key == forms::NavigationKey::Escape) {
      if (message->message == WM_KEYDOWN) {
        runtime->onKeyDown(UINT(message->wParam), (message->lParam & (1 << 30)) != 0);
      } else {
        runtime->host_.keyUp(UINT(message->wParam));
      }
      runtime->closeAnsweredBox();
      return TRUE;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// `wasDown`: the system's own word that the key was down before this press.
void Win32Runtime::onKeyDown(UINT key, bool wasDown) {
  host_.keyDown(key, navigationKeyOf(key), (GetKeyState(VK_SHIFT) & 0x8000) != 0, wasDown);
}

bool Win32Runtime::rescale(unsigned dpi, const RECT& workArea) {
  const double scale = scaleFor(design_, dpi, workArea);
  if (scale == scale_) return false;
  // A press measured at the old scale is no half of a click at the new one.
  host_.cancelPress();
  painter_ = std::make_unique<FormPainter>(design_, scale);
  scale_ = scale;
  width_ = forms::toPixels(design_.clientWidth, scale_);
  height_ = forms::toPixels(design_.clientHeight, scale_);
  // The frame's device context first: a bitmap still selected into one is
  // not deleted.
  frameDc_.reset();
  frame_.reset();
  host_.setWindowScale(scale_);
  dirty_ = true;
  return true;
}

// The window moved to a display of another DPI, or the display's DPI
// changed. It goes where the system suggests, at the size its own rule gives
// for the new DPI (quarter steps, no larger than that display's work area),
// which is the suggested size wherever that rule allows it.
void Win32Runtime::onDpiChanged(unsigned dpi, const RECT& suggested) {
  rescale(dpi, workAreaOf(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST)));
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, width_, height_,
               SWP_NOZORDER | SWP_NOACTIVATE);
  redraw();
}

void Win32Runtime::paint() {
  PAINTSTRUCT ps;
  HDC target = BeginPaint(window_, &ps);
  if (dirty_ || !frame_) drawFrame(host_.plan());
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

// Made on this thread, whose messages carry its "played out" notices; not
// before the first frame is out (the load handler asks for it).
std::unique_ptr<forms::MusicDevice> Win32Runtime::makeMusicDevice() {
  auto device =
      std::make_unique<LateMusicDevice>([] { return std::make_unique<MciMusicDevice>(); });
  if (frameShown_) {
    device->make();
  } else {
    lateDevices_.push_back(device.get());
  }
  return device;
}

// The box's keys and clicks are its own. Owned by the window: Windows keeps
// the window's input from it while the box is up. A pad answers it through
// the host, which the window's timer asks meanwhile.
int Win32Runtime::messageBox(std::string_view prompt, int buttons, std::string_view title) {
  boxShowing_ = true;
  boxClosing_ = false;
  pacePads();
  Win32Runtime* const outer = std::exchange(runtimeOfBox, this);
  const HHOOK filter =
      SetWindowsHookExW(WH_MSGFILTER, filterBoxKeys, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(window_, os::toUtf16(prompt).c_str(), os::toUtf16(title).c_str(),
                                 static_cast<UINT>(buttons));
  if (filter) UnhookWindowsHookEx(filter);
  runtimeOfBox = outer;
  boxShowing_ = false;
  pacePads();
  return answer;
}

// At once: a worker stuck in a device call may hold what an orderly exit
// would wait for.
void Win32Runtime::endProcessNow(int status) {
  win32_backend::endProcessNow(status);
}

}  // namespace win32_backend
