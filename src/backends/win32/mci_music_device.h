#pragma once

#include <windows.h>

// After windows.h, which it needs.
#include <mmsystem.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "forms/music_device.h"

namespace win32_backend {

// Music through winmm's MCI ("mpegvideo" device, command strings).
//
// "Played out" comes as MCI's own notification (MM_MCINOTIFY) to a
// message-only window: no thread sits waiting for the end of the music, so a
// "close" or "stop" is never held up behind it. That window belongs to the
// thread that constructs the device, whose message loop delivers the
// notification and runs the finished callback there; the device must be
// constructed and destroyed on that thread (the forms runtime's).
//
// Threads: load, play, unload and release run on the multimedia control's
// worker only, which owns alias_, loadedFile_ and loaded_. finished_ is
// shared with the window's thread under mutex_; playingDevice_ (atomic) is
// read and cleared there too.
class MciMusicDevice : public forms::MusicDevice {
 public:
  MciMusicDevice();
  ~MciMusicDevice() override;
  MciMusicDevice(const MciMusicDevice&) = delete;
  MciMusicDevice& operator=(const MciMusicDevice&) = delete;

  std::string load(const std::string& file) override;
  std::string play(std::function<void()> finished) override;
  void unload() override;
  void release() override;

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void onNotify(WPARAM flags, LPARAM device);

  HWND notifyWindow_ = nullptr;
  std::wstring alias_;
  std::string loadedFile_;
  bool loaded_ = false;
  std::atomic<unsigned> playingDevice_ = 0;  // 0: none
  std::mutex mutex_;
  std::function<void()> finished_;
};

}  // namespace win32_backend
