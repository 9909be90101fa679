#pragma once

#include <functional>
#include <string>

namespace forms {

// The audio side of the multimedia control, one per platform. The control
// calls it on its own worker thread only, one call at a time. Problems come
// back as a message (empty: it worked), never as an exception: music must
// not change what the program does.
class MusicDevice {
 public:
  virtual ~MusicDevice() = default;

  // Takes the audio device if needed and makes `file` ready to play;
  // nothing happens when that file is loaded already.
  virtual std::string load(const std::string& file) = 0;
  // Plays the loaded file once. `finished` runs when it has played out, on
  // whatever thread the platform chooses, and not when it is stopped.
  virtual std::string play(std::function<void()> finished) = 0;
  // Stops playing and forgets the file; the audio device stays taken.
  virtual void unload() = 0;
  // Unloads and lets the audio device go.
  virtual void releaseAudioDevice() = 0;
};

}  // namespace forms
