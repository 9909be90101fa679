#include "backends/win32/mci_music_device.h"

#include <utility>

#include "backends/win32/late_system_calls.h"
#include "forms/failure.h"
#include "os/win32/system_error.h"
#include "os/win32/utf16.h"

namespace win32_backend {
namespace {

constexpr const wchar_t* kNotifyClass = L"LauncherMciNotify";
// Posted before each play, with its generation: see the class's comment.
constexpr UINT kPlayBegins = WM_APP + 1;

std::string mciProblem(MCIERROR error) {
  wchar_t text[256] = {};
  if (!late::mciErrorText(error, text, 256)) return "MCI error " + std::to_string(error);
  return os::toUtf8(text);
}

// The mpegvideo device plays through DirectShow, which needs COM on the
// thread that opens it.
void comOnThisThread() {
  thread_local const HRESULT initialised = late::coInitializeEx(COINIT_MULTITHREADED);
  (void)initialised;
}

}  // namespace

MciMusicDevice::MciMusicDevice() {
  static std::atomic<unsigned> instances = 0;
  alias_ = L"launcher_music_" + std::to_wstring(++instances);
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kNotifyClass;
  RegisterClassExW(&windowClass);  // fails harmlessly once registered
  notifyWindow_ =
      CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, this);
  if (!notifyWindow_) throw forms::Failure("cannot create the music notification window");
}

MciMusicDevice::~MciMusicDevice() {
  releaseAudioDevice();
  DestroyWindow(notifyWindow_);
}

LRESULT CALLBACK MciMusicDevice::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == kPlayBegins) {
    auto* device = reinterpret_cast<MciMusicDevice*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (device) device->deliveredGeneration_ = static_cast<unsigned>(wParam);
    return 0;
  } else if (message == MM_MCINOTIFY) {
    auto* device = reinterpret_cast<MciMusicDevice*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // No exception may cross the system's frames (the 32-bit build cannot
    // unwind through them): a notice that cannot be passed on is dropped, and
    // the music then only keeps its device a little longer.
    try {
      if (device) device->onNotify(wParam, lParam);
    } catch (...) {
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void MciMusicDevice::onNotify(WPARAM flags, LPARAM device) {
  // Stopped, closed or replaced playback is no "played out"; nor is a notice
  // of an earlier play, even on a device of the same id.
  if (flags != MCI_NOTIFY_SUCCESSFUL) return;
  std::function<void()> finished;
  {
    std::lock_guard lock(mutex_);
    if (current_.generation == 0 || current_.generation != deliveredGeneration_) return;
    if (device != 0 && static_cast<unsigned>(device) != current_.device) return;
    finished = std::exchange(current_, Play{}).finished;
  }
  if (finished) finished();
}

void MciMusicDevice::forgetPlay() {
  std::lock_guard lock(mutex_);
  current_ = Play{};
}

std::string MciMusicDevice::load(const std::string& file) {
  if (loaded_ && file == loadedFile_) return {};
  unload();
  comOnThisThread();
  const std::wstring command =
      L"open \"" + os::toUtf16(file) + L"\" type mpegvideo alias " + alias_;
  if (const MCIERROR error = late::sendMciCommand(command.c_str(), nullptr)) {
    return "cannot open " + file + ": " + mciProblem(error);
  }
  loaded_ = true;
  loadedFile_ = file;
  return {};
}

std::string MciMusicDevice::play(std::function<void()> finished) {
  if (!loaded_) return "nothing loaded to play";
  forgetPlay();
  // A play still under way on this device ends here, so that its own notice
  // is queued before the marker.
  late::sendMciCommand((L"stop " + alias_).c_str(), nullptr);
  const unsigned generation = ++lastGeneration_ == 0 ? ++lastGeneration_ : lastGeneration_;
  if (!PostMessageW(notifyWindow_, kPlayBegins, generation, 0)) {
    return "cannot play " + loadedFile_ + ": " + os::systemMessage(GetLastError());
  }
  {
    std::lock_guard lock(mutex_);
    current_ = Play{generation, late::mciDeviceId(alias_.c_str()), std::move(finished)};
  }
  const std::wstring command = L"play " + alias_ + L" from 0 notify";
  if (const MCIERROR error = late::sendMciCommand(command.c_str(), notifyWindow_)) {
    forgetPlay();
    return "cannot play " + loadedFile_ + ": " + mciProblem(error);
  }
  return {};
}

void MciMusicDevice::unload() {
  forgetPlay();
  if (!loaded_) return;
  // Closing stops playback and frees the device and the file alike.
  late::sendMciCommand((L"close " + alias_).c_str(), nullptr);
  loaded_ = false;
  loadedFile_.clear();
}

void MciMusicDevice::releaseAudioDevice() {
  // MCI holds the audio device only while a file is open.
  unload();
}

}  // namespace win32_backend
