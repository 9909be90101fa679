#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forms/music_device.h"

namespace forms {

// Which surface a point is on: the launcher's window (in its own units), or
// a box in a window of its own (in that window's pixels).
enum class Surface { Window, Box };

// What a back end does for the form host: decode, rasterise, blit and talk to
// the operating system. The form's behaviour is the host's. Called on the
// user-interface thread only.
class Backend {
 public:
  virtual ~Backend() = default;

  // The operating system's services, as Runtime names them.
  virtual std::string launcherDirectory() const = 0;
  virtual void probeFile(std::string_view name) = 0;
  virtual std::int64_t startProgram(std::string_view commandLine, int showState) = 0;

  // A device for a multimedia control, which uses it on its own thread.
  virtual std::unique_ptr<MusicDevice> makeMusicDevice() = 0;

  // Shows the window with its first frame complete in it, never black or
  // half drawn, and returns once that frame is on the screen (or the display
  // gave no sign of it within a moment).
  virtual void showWindow() = 0;
  // The form's state changed: the window is to be drawn again.
  virtual void redraw() = 0;
  // A modal box over the window with the form's own button style, shown
  // until the host says it is answered (FormHost::boxAnswered()); returns the
  // button chosen.
  virtual int messageBox(std::string_view prompt, int buttons, std::string_view title) = 0;
  // Whether a point on `surface` is on the box's OK. Never, where the
  // system's own box takes its clicks.
  virtual bool boxButtonAt(Surface /*surface*/, int /*x*/, int /*y*/) const { return false; }
  // Ends the process at once with `status`: nothing runs after it (no
  // destructor, no library's detach, no join); the system releases the
  // window and every device. Called by the host's one ending only, on
  // whichever thread decided to end.
  [[noreturn]] virtual void endProcessNow(int status) = 0;
};

}  // namespace forms
