#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "forms/form_design.h"
#include "forms/multimedia_control.h"
#include "forms/music_device.h"
#include "forms/runtime.h"

namespace forms {

// A form's multimedia controls, each made on its first property write with a
// music device of the platform's. A device that cannot be made means
// silence, never a failure: music must not change what the program does.
// Used on the user-interface thread, and shut down from whichever thread
// ends the program: the map is guarded by mutex_.
class MultimediaControls {
 public:
  using DeviceFactory = std::function<std::unique_ptr<MusicDevice>()>;

  MultimediaControls(const FormDesign& design, DeviceFactory makeDevice)
      : design_(design), makeDevice_(std::move(makeDevice)) {}

  // Throws Failure where the control is no multimedia control.
  void setProperty(ControlId control, int dispatchId, const Variant& value);
  // Null until the control's first property write.
  const MultimediaControl* find(ControlId control) const;
  // Stops every control, waiting `grace` at most for each; false where one
  // did not answer in time.
  bool shutDown(std::chrono::milliseconds grace);
  void clear();

 private:
  std::unique_ptr<MusicDevice> makeDevice();

  const FormDesign& design_;
  DeviceFactory makeDevice_;
  mutable std::mutex mutex_;
  std::map<ControlId, MultimediaControl> controls_;
};

}  // namespace forms
