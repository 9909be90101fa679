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
// A notice belongs to one play: MCI names no play in it (only a device id,
// which it reuses once a device is closed, and which Wine leaves out), so a
// late "played out" of an earlier play may arrive after the next play began.
// Each play gets a generation number, and before it starts, a marker with
// that number is posted to the notification window: notices queued before
// the marker are the earlier plays', and the finished hook, kept with its
// generation, is run only for a notice of its own play.
//
// Threads: load, play, unload and release run on the multimedia control's
// worker only, which owns alias_, loadedFile_, loaded_ and lastGeneration_.
// current_ is shared with the window's thread under mutex_;
// deliveredGeneration_ is the window's thread's own.
class MciMusicDevice : public forms::MusicDevice {
 public:
  MciMusicDevice();
  ~MciMusicDevice() override;
  MciMusicDevice(const MciMusicDevice&) = delete;
  MciMusicDevice& operator=(const MciMusicDevice&) = delete;

  std::string load(const std::string& file) override;
  std::string play(std::function<void()> finished) override;
  void unload() override;
  void releaseAudioDevice() override;

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void onNotify(WPARAM flags, LPARAM device);
  void forgetPlay();

  HWND notifyWindow_ = nullptr;
  std::wstring alias_;
  std::string loadedFile_;
  bool loaded_ = false;
  unsigned lastGeneration_ = 0;
  // The play under way: its generation, device and hook (none: no play).
  struct Play {
    unsigned generation = 0;
    unsigned device = 0;
    std::function<void()> finished;
  };
  std::mutex mutex_;
  Play current_;
  // The generation whose marker the window's thread saw last: notices that
  // come after it belong to that play.
  unsigned deliveredGeneration_ = 0;
};

}  // namespace win32_backend
