// The Win32 window of the forms runtime, in this process: what its start
// does before the first frame, what the system sends it (a change of DPI)
// and how it is drawn then.
#include "backends/win32/win32_runtime.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "forms/geometry.h"
#include "forms/multimedia_properties.h"
#include "launcher/o_dark_design.h"

namespace {

using win32_backend::Win32Runtime;

// The design as it is before any handler runs: the first edition's caption.
class NoHandlers : public forms::FormEvents {
 public:
  void load() override {}
  void click(forms::ControlId) override {}
};

struct Pixels {
  int width, height;
  std::vector<DWORD> bgr;  // top-down rows
  DWORD at(int x, int y) const { return bgr[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The window's pixels as the system shows them.
Pixels windowPixels(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  Pixels pixels{client.right, client.bottom, {}};
  pixels.bgr.resize(std::size_t(pixels.width) * std::size_t(pixels.height));
  HDC source = GetDC(window);
  HDC copy = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader = {
      sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, pixels.width, pixels.height, source, 0, 0, SRCCOPY);
  GdiFlush();
  std::memcpy(pixels.bgr.data(), bits, pixels.bgr.size() * sizeof(DWORD));
  SelectObject(copy, old);
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(window, source);
  return pixels;
}

// Pixels of the edition caption's blue within its label at `scale`.
int captionBlue(const Pixels& pixels, const forms::FormDesign& design, double scale) {
  const forms::ControlDesign* caption = nullptr;
  for (const auto& c : design.controls) {
    if (c.name == "Label3") caption = &c;
  }
  if (!caption) return -1;
  const int left = forms::toPixels(caption->left, scale),
            top = forms::toPixels(caption->top, scale);
  const int right = std::min(pixels.width, left + forms::toPixels(caption->width, scale));
  const int bottom = std::min(pixels.height, top + forms::toPixels(caption->height, scale));
  int blue = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const DWORD p = pixels.at(x, y);
      if ((p & 0xff) > 153 && ((p >> 8) & 0xff) < 64 && ((p >> 16) & 0xff) < 64) ++blue;
    }
  }
  return blue;
}

bool xinputLoaded() {
  return GetModuleHandleW(L"xinput1_4.dll") || GetModuleHandleW(L"xinput9_1_0.dll");
}

// The MCI device's notification window.
bool musicDeviceMade() {
  return FindWindowExW(HWND_MESSAGE, nullptr, L"LauncherMciNotify", nullptr) != nullptr;
}

// Its load handler asks for the theme's device, as the launcher's does.
class MusicInLoad : public forms::FormEvents {
 public:
  explicit MusicInLoad(forms::Runtime& runtime) : runtime_(runtime) {}
  void load() override {
    runtime_.setProperty(launcher::control::ThemeMusic, forms::mci::kDeviceType,
                         std::string("MPEGVideo"));
  }
  void click(forms::ControlId) override {}

 private:
  forms::Runtime& runtime_;
};

// What the window's thread had done when the window's first WM_PAINT came,
// seen through hooks on that thread; at that moment a message is posted to
// the window, to learn when the thread has handled what was queued then.
struct FirstPaint {
  HWND window = nullptr;
  bool painted = false;
  bool xinputLoadedThen = false;
  bool musicDeviceThen = false;
  bool probeHandled = false;
};
FirstPaint firstPaint;
constexpr UINT kProbe = WM_APP + 100;

LRESULT CALLBACK onSent(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == WM_PAINT && !firstPaint.painted) {
    firstPaint.painted = true;
    firstPaint.window = sent->hwnd;
    firstPaint.xinputLoadedThen = xinputLoaded();
    firstPaint.musicDeviceThen = musicDeviceMade();
    PostMessageW(sent->hwnd, kProbe, 0, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK onTaken(int code, WPARAM wParam, LPARAM lParam) {
  const auto* taken = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && taken->message == kProbe) {
    firstPaint.probeHandled = true;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Painting is what the first frame needs of the start; the controllers are
// not, nor the music's device, nor the music, which the host lets open when
// start() returns: they wait until the thread has handled what showing the
// window queued. (First in this program: no earlier window has loaded XInput
// into it.)
TEST(Win32Runtime, TheFirstFrameIsOutBeforeTheControllersAndTheMusic) {
  ASSERT_FALSE(xinputLoaded());
  const DWORD thread = GetCurrentThreadId();
  HHOOK sentHook = SetWindowsHookExW(WH_CALLWNDPROC, onSent, nullptr, thread);
  HHOOK takenHook = SetWindowsHookExW(WH_GETMESSAGE, onTaken, nullptr, thread);
  ASSERT_TRUE(sentHook && takenHook);
  Win32Runtime runtime(launcher::oDarkDesign());
  MusicInLoad form(runtime.host());
  runtime.start(form, SW_SHOWNORMAL);
  UnhookWindowsHookEx(sentHook);
  UnhookWindowsHookEx(takenHook);
  ASSERT_TRUE(firstPaint.painted);
  EXPECT_EQ(firstPaint.window, runtime.window());
  EXPECT_FALSE(firstPaint.xinputLoadedThen) << "XInput was loaded before the first frame";
  EXPECT_FALSE(firstPaint.musicDeviceThen) << "the music's device was made before the first frame";
  EXPECT_TRUE(musicDeviceMade());
  EXPECT_TRUE(firstPaint.probeHandled)
      << "start() returned with what showing the window queued still unhandled";
  // The window has the focus (as Wine gives it): the controllers come next.
  if (GetFocus() == runtime.window()) {
    EXPECT_TRUE(xinputLoaded());
  }
}

struct DpiStep {
  unsigned dpi;
  POINT suggestedAt;
  double scale;  // 0: as far as the work area holds the window at 2
  friend void PrintTo(const DpiStep& s, std::ostream* out) { *out << s.dpi << " DPI"; }
};

// WM_DPICHANGED, as the system sends it when the window moves to a display
// of another DPI or the display's DPI changes (Wine sends none: it is sent
// here as the system would). The window goes where the system suggests, at
// its own size for the new DPI, and is drawn at that scale.
TEST(Win32Runtime, ADpiChangeMovesResizesAndRedrawsTheWindow) {
  const forms::FormDesign& design = launcher::oDarkDesign();
  Win32Runtime runtime(design);
  NoHandlers form;
  runtime.start(form, SW_SHOWNORMAL);
  const HWND window = runtime.window();
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const double fitted =
      forms::scaleToFit(2.0, design, work.right - work.left, work.bottom - work.top);
  const std::vector<DpiStep> steps = {
      {144, {100, 50}, 1.5}, {120, {10, 20}, 1.25}, {96, {0, 0}, 1.0}, {192, {0, 0}, fitted}};
  for (const DpiStep& step : steps) {
    SCOPED_TRACE(testing::PrintToString(step));
    const double scale = step.scale;
    const int w = forms::toPixels(design.clientWidth, scale);
    const int h = forms::toPixels(design.clientHeight, scale);
    RECT suggested{step.suggestedAt.x, step.suggestedAt.y, step.suggestedAt.x + w,
                   step.suggestedAt.y + h};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(step.dpi, step.dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    UpdateWindow(window);
    RECT at{};
    GetWindowRect(window, &at);
    EXPECT_EQ(at.left, suggested.left);
    EXPECT_EQ(at.top, suggested.top);
    EXPECT_EQ(at.right - at.left, w);
    EXPECT_EQ(at.bottom - at.top, h);
    EXPECT_EQ(runtime.host().windowScale(), scale);
    EXPECT_GE(captionBlue(windowPixels(window), design, scale), 20)
        << "the caption is not drawn at the new scale";
  }
  MSG quit;
  EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "a failure in the window's handlers";
}

}  // namespace
