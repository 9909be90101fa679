// The Win32 window of the forms runtime, in this process: what its start
// does before the first frame, what the system sends it (a change of DPI,
// keys, the focus) and how it is drawn then, and a pad over its box.
#include "backends/win32/win32_runtime.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "forms/geometry.h"
#include "forms/multimedia_properties.h"
#include "launcher/o_dark_design.h"
#include "message_pump.h"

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

// Records the commands clicked.
class Clicks : public forms::FormEvents {
 public:
  void load() override {}
  void click(forms::ControlId control) override { clicked.push_back(control); }
  std::vector<forms::ControlId> clicked;
};

// What the system tells the window of the keyboard, as it sends it.
struct KeyEvent {
  enum Kind { Down, Repeat, Up, UpWithAlt, FocusLost, FocusGained } kind;
  UINT key = 0;                 // Down, Repeat, Up, UpWithAlt
  std::vector<BYTE> held = {};  // FocusGained: the keys the system has down then
};

// The thread's keys as the system says they stand.
void setKeysDown(const std::vector<BYTE>& keys) {
  BYTE state[256]{};
  for (const BYTE key : keys) state[key] = 0x80;
  SetKeyboardState(state);
}

void send(HWND window, const KeyEvent& e) {
  // lParam: a count of one; bit 30, the key was down before; bit 31, it is let go.
  constexpr LPARAM kWasDown = LPARAM(1) << 30, kUp = LPARAM(3) << 30;
  switch (e.kind) {
    case KeyEvent::Down:
      SendMessageW(window, WM_KEYDOWN, e.key, 1);
      break;
    case KeyEvent::Repeat:
      SendMessageW(window, WM_KEYDOWN, e.key, 1 | kWasDown);
      break;
    case KeyEvent::Up:
      SendMessageW(window, WM_KEYUP, e.key, 1 | kUp);
      break;
    case KeyEvent::UpWithAlt:
      SendMessageW(window, WM_SYSKEYUP, e.key, 1 | kUp | (LPARAM(1) << 29));
      break;
    case KeyEvent::FocusLost:
      SendMessageW(window, WM_KILLFOCUS, 0, 0);
      break;
    case KeyEvent::FocusGained:
      setKeysDown(e.held);
      SendMessageW(window, WM_SETFOCUS, 0, 0);
      setKeysDown({});
      break;
  }
}

struct KeyScript {
  const char* name;
  std::vector<KeyEvent> events;
  // The commands run: '0' to '3', the focus order's; 'c', the cancelling one.
  std::string clicks;
  friend void PrintTo(const KeyScript& s, std::ostream* out) { *out << s.name; }
};

// What the window's keys run: a press, never a repeat, nor a key that was
// down before the window heard of it, until it is pressed again.
TEST(Win32Runtime, KeysRunCommandsOnlyWhenPressedWhileTheWindowListens) {
  const KeyEvent down{KeyEvent::Down, VK_RETURN}, repeat{KeyEvent::Repeat, VK_RETURN},
      up{KeyEvent::Up, VK_RETURN}, lost{KeyEvent::FocusLost};
  const std::vector<KeyScript> scripts = {
      {"a press", {down}, "0"},
      {"a press and its repeats", {down, repeat, repeat}, "0"},
      {"Down and its repeats", {{KeyEvent::Down, VK_DOWN}, {KeyEvent::Repeat, VK_DOWN}, down}, "2"},
      {"first heard as a repeat, then pressed anew", {repeat, repeat, up, down}, "0"},
      {"Down held as the focus came",
       {{KeyEvent::FocusGained, 0, {VK_DOWN}},
        {KeyEvent::Repeat, VK_DOWN},
        {KeyEvent::Repeat, VK_DOWN},
        {KeyEvent::Up, VK_DOWN},
        down},
       "0"},
      {"Escape held as the focus came",
       {{KeyEvent::FocusGained, 0, {VK_ESCAPE}}, {KeyEvent::Repeat, VK_ESCAPE}},
       ""},
      {"held across a change of focus",
       {down, lost, {KeyEvent::FocusGained, 0, {VK_RETURN}}, repeat, up, down},
       "00"},
      // Its release went to another window: the window never heard it.
      {"let go while the focus was away", {down, lost, {KeyEvent::FocusGained}, down}, "00"},
      // As when a box closes on the press: its release went to the box.
      {"let go unheard after the focus came",
       {down, lost, {KeyEvent::FocusGained, 0, {VK_RETURN}}, down},
       "00"},
      {"let go while Alt was held", {down, {KeyEvent::UpWithAlt, VK_RETURN}, down}, "00"},
      {"Escape pressed", {{KeyEvent::Down, VK_ESCAPE}}, "c"},
  };
  const forms::FormDesign& design = launcher::oDarkDesign();
  Win32Runtime runtime(design);
  Clicks form;
  runtime.start(form, SW_SHOWNORMAL);
  for (const KeyScript& script : scripts) {
    SCOPED_TRACE(testing::PrintToString(script));
    // Each starts as the window gains the focus with no key held, on the
    // first command.
    const auto& focus = runtime.host().state().focusShown;
    while (focus && *focus != design.keyboard.order.front()) {
      runtime.host().navigate(forms::Navigation::Next);
    }
    send(runtime.window(), {KeyEvent::FocusLost});
    send(runtime.window(), {KeyEvent::FocusGained});
    form.clicked.clear();
    for (const KeyEvent& e : script.events) send(runtime.window(), e);
    std::vector<forms::ControlId> expected;
    for (const char c : script.clicks) {
      expected.push_back(c == 'c' ? design.keyboard.cancel : design.keyboard.order[c - '0']);
    }
    EXPECT_EQ(form.clicked, expected);
  }
}

// A stand-in for XInputGetState: one pad, in slot 0, held as the test says.
std::atomic<WORD> padButtons{0};
std::atomic<int> padReadings{0};
DWORD WINAPI padState(DWORD user, XINPUT_STATE* state) {
  if (user != 0) return ERROR_DEVICE_NOT_CONNECTED;
  *state = XINPUT_STATE{};
  state->Gamepad.wButtons = padButtons;
  ++padReadings;
  return ERROR_SUCCESS;
}

struct BoxSearch {
  HWND owner, box;
};

BOOL CALLBACK takeBoxOf(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<BoxSearch*>(param);
  wchar_t name[16]{};
  GetClassNameW(window, name, 16);
  if (GetWindow(window, GW_OWNER) != search.owner || std::wstring(name) != L"#32770") return TRUE;
  search.box = window;
  return FALSE;
}

// The box of `thread`'s owned by `owner`.
HWND boxOf(DWORD thread, HWND owner) {
  BoxSearch search{owner, nullptr};
  EnumThreadWindows(thread, takeBoxOf, reinterpret_cast<LPARAM>(&search));
  return search.box;
}

// Waits up to 5 s for `done`.
template <typename Done>
bool waitFor(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// Waits until the window has read the pad twice more: it has seen how it is held.
void padSeen() {
  const int from = padReadings;
  waitFor([&] { return padReadings >= from + 2; });
}

// The design's box is the system's, which takes no pad: the window's pads
// are still read while it is up, and A or B closes it as its OK does. The
// pad's other buttons meanwhile do nothing, then or after.
TEST(Win32Runtime, APadsAOrBClosesTheBox) {
  Win32Runtime runtime(launcher::oDarkDesign(), padState);
  Clicks form;
  runtime.start(form, SW_SHOWNORMAL);
  const HWND window = runtime.window();
  const DWORD thread = GetCurrentThreadId();
  for (const WORD answer : {WORD(XINPUT_GAMEPAD_A), WORD(XINPUT_GAMEPAD_B)}) {
    SCOPED_TRACE(answer == XINPUT_GAMEPAD_A ? "A" : "B");
    bool upAfterDown = false, closedByPad = false;
    std::thread player([&] {
      HWND box = nullptr;
      if (!waitFor([&] { return (box = boxOf(thread, window)) != nullptr; })) return;
      padSeen();
      padButtons = XINPUT_GAMEPAD_DPAD_DOWN | XINPUT_GAMEPAD_START;
      padSeen();
      padButtons = 0;
      padSeen();
      upAfterDown = IsWindow(box);
      padButtons = answer;
      closedByPad = waitFor([&] { return !IsWindow(box); });
      // Unanswered: closed here, so that the test ends.
      if (!closedByPad) PostMessageW(box, WM_CLOSE, 0, 0);
    });
    const int answered = runtime.host().messageBox("Put the pad down.", MB_OK, "launcher");
    player.join();
    EXPECT_TRUE(upAfterDown) << "the pad's Down or Start closed the box";
    EXPECT_TRUE(closedByPad) << "the pad did not close the box";
    EXPECT_EQ(answered, IDOK);
    EXPECT_FALSE(runtime.host().boxUp());
    padButtons = 0;
    const int readBefore = padReadings;
    pumpUntil([&] { return padReadings >= readBefore + 2; }, std::chrono::seconds(2));
    EXPECT_EQ(form.clicked, std::vector<forms::ControlId>{})
        << "the pad's Start acted after the box";
    EXPECT_EQ(runtime.host().state().focusShown, std::nullopt)
        << "the pad's Down acted after the box";
  }
}

// The box's Return as the input model takes it: never a held key's repeat.
TEST(Win32Runtime, TheBoxTakesNoRepeatOfReturn) {
  Win32Runtime runtime(launcher::oDarkDesign(), padState);
  Clicks form;
  runtime.start(form, SW_SHOWNORMAL);
  const HWND window = runtime.window();
  const DWORD thread = GetCurrentThreadId();
  bool upAfterRepeat = false, closedByReturn = false;
  std::thread player([&] {
    HWND box = nullptr;
    if (!waitFor([&] { return (box = boxOf(thread, window)) != nullptr; })) return;
    // Bit 30: the key was down before this press.
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, LPARAM(1) | (LPARAM(1) << 30));
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, LPARAM(1) | (LPARAM(1) << 30));
    Sleep(300);
    upAfterRepeat = IsWindow(box);
    PostMessageW(box, WM_KEYUP, VK_RETURN, LPARAM(1) | (LPARAM(3) << 30));
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
    closedByReturn = waitFor([&] { return !IsWindow(box); });
    if (!closedByReturn) PostMessageW(box, WM_CLOSE, 0, 0);
  });
  const int answered = runtime.host().messageBox("Let go of Return.", MB_OK, "launcher");
  player.join();
  EXPECT_TRUE(upAfterRepeat) << "a repeat of Return closed the box";
  EXPECT_TRUE(closedByReturn) << "Return pressed anew did not close the box";
  EXPECT_EQ(answered, IDOK);
}

}  // namespace
