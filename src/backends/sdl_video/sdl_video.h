#pragma once

#include <exception>

namespace sdl_video {

// Keeps SDL's video subsystem up for as long as it lives, set up for a
// software-drawn window whose program ends itself.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// Tells of a failure that ends the launcher: one line on standard error, and
// for a missing library a box that says what to install (with no window of
// the launcher's: SDL opens the display for it).
void reportFailure(const std::exception& failure);

}  // namespace sdl_video
