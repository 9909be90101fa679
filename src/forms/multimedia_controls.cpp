#include "forms/multimedia_controls.h"

#include <string>

#include "forms/failure.h"

namespace forms {

void MultimediaControls::setProperty(ControlId control, int dispatchId, const Variant& value) {
  if (design_.controls[control].kind != ControlKind::MultimediaControl) {
    throw Failure("object doesn't support property " + std::to_string(dispatchId));
  }
  auto it = controls_.find(control);
  if (it == controls_.end()) it = controls_.try_emplace(control, makeDevice_()).first;
  it->second.setProperty(dispatchId, value);
}

const MultimediaControl* MultimediaControls::find(ControlId control) const {
  const auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : &it->second;
}

bool MultimediaControls::shutDown(std::chrono::milliseconds grace) {
  for (auto& [id, control] : controls_) {
    if (!control.shutDown(grace)) return false;
  }
  return true;
}

}  // namespace forms
