/*
 * Makes a form's music players on demand and passes property writes on to them. The first write to
 * a control builds its device, or a silent one when the factory throws, and later writes reach the
 * same player. One mutex guards the map during writes, lookups, shutdown and clearing.
 */
#include "forms/multimedia_controls.h"

#include <exception>
#include <iostream>
#include <string>

#include "forms/failure.h"

namespace forms {
namespace {

// Where the platform has no device to give: every command finds silence.
class SilentMusicDevice : public MusicDevice {
 public:
  explicit SilentMusicDevice(std::string problem) : problem_(std::move(problem)) {}
  std::string load(const std::string&) override { return problem_; }
  std::string play(std::function<void()>) override { return problem_; }
  void unload() override {}
  void releaseAudioDevice() override {}

 private:
  std::string problem_;
};

}  // namespace

std::unique_ptr<MusicDevice> MultimediaControls::makeDevice() {
  std::string problem;
  try {
    return makeDevice_();
  } catch (const std::exception& e) {
    problem = e.what();
  } catch (...) {
    problem = "unknown failure";
  }
  // The prefix keeps the message non-empty even if what() is empty; an empty result from load
  // would count as success.
  problem = "no music device: " + problem;
  // Where the program has no standard error (a Windows GUI program), nowhere.
  std::cerr << "launcher: " << problem << '\n';
  return std::make_unique<SilentMusicDevice>(std::move(problem));
}

void MultimediaControls::setProperty(ControlId control, int dispatchId, const Variant& value) {
  if (design_.controls[control].kind != ControlKind::MultimediaControl) {
    throw Failure("object doesn't support property " + std::to_string(dispatchId));
  }
  const std::lock_guard lock(mutex_);
  auto it = controls_.find(control);
  // Looked up first so that a device is made only for a new entry; try_emplace builds the control
  // in place because it cannot be copied or moved.
  if (it == controls_.end()) it = controls_.try_emplace(control, makeDevice()).first;
  it->second.setProperty(dispatchId, value);
}

// The pointer outlives the lock: map entries stay put until clear() or destruction.
const MultimediaControl* MultimediaControls::find(ControlId control) const {
  const std::lock_guard lock(mutex_);
  const auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : &it->second;
}

bool MultimediaControls::shutDown(std::chrono::milliseconds grace) {
  const std::lock_guard lock(mutex_);
  for (auto& [id, control] : controls_) {
    if (!control.shutDown(grace)) return false;
  }
  return true;
}

void MultimediaControls::clear() {
  const std::lock_guard lock(mutex_);
  // Joins each worker without a time limit, unlike shutDown with its grace.
  controls_.clear();
}

}  // namespace forms
