/*
 * Turns key, button, touch and pad reports into an Outcome for the caller to carry out. Keys are
 * followed in keysDown_, while mouse and touch share pressed_, since touchDown and touchUp go
 * through press and release. boxUp_ decides whether an input answers the box or reaches the form,
 * and each change of it makes everything held so far inert.
 */
#include "forms/input_model.h"

#include <utility>

namespace forms {

InputModel::Outcome InputModel::keyDown(KeyCode code, std::optional<NavigationKey> key, bool shift,
                                        std::optional<bool> systemRepeat) {
  // Dropping the entry first lets a code marked false count as a fresh press.
  if (systemRepeat == false) keysDown_.erase(code);
  const bool repeat = systemRepeat.value_or(false);
  const auto held = keysDown_.find(code);
  if (held != keysDown_.end() && !held->second) return {};  // down from before
  if (held == keysDown_.end() && repeat) {
    // Its press came before this model listened.
    keysDown_.emplace(code, false);
    return {};
  }
  // Where the system cannot say, a code still in the map is a repeat: a second Return without a
  // keyUp gives no step.
  const bool repeated = repeat || held != keysDown_.end();
  keysDown_.insert_or_assign(code, true);
  if (!key) return {};
  if (boxUp_) {
    const bool answers = *key == NavigationKey::Return || *key == NavigationKey::Space ||
                         *key == NavigationKey::Escape;
    return {.answersBox = answers && !repeated};
  }
  return {.step = navigationForKey(*key, shift, repeated)};
}

void InputModel::keyUp(KeyCode code) {
  keysDown_.erase(code);
}

void InputModel::focusGained(std::span<const KeyCode> down) {
  keysDown_.clear();
  for (const KeyCode code : down) keysDown_.emplace(code, false);
}

void InputModel::focusLost() {
  keysDown_.clear();
}

InputModel::Outcome InputModel::press(const Target& at) {
  if (boxUp_) {
    if (!at.ok) return {};
    pressed_ = at;
    // The exchange returns the old state, so a second press while OK is in reports no change.
    return {.okLookChanged = !std::exchange(okPressed_, true)};
  }
  pressed_ = at;
  return {};
}

InputModel::Outcome InputModel::release(const Target& at) {
  const auto pressed = std::exchange(pressed_, std::nullopt);
  if (boxUp_) {
    return {.answersBox = pressed && pressed->ok && at.ok,
            .okLookChanged = std::exchange(okPressed_, false)};
  }
  // Two places without a command compare equal, so the press must have had one.
  if (pressed && pressed->command && pressed->command == at.command) return {.click = at.command};
  return {};
}

void InputModel::cancelPress() {
  pressed_.reset();
  okPressed_ = false;
}

InputModel::Outcome InputModel::touchDown(std::int32_t id, const Target& at) {
  if (finger_) return {};
  finger_ = id;
  fingerAt_ = at;
  return press(at);
}

void InputModel::touchMotion(std::int32_t id, const Target& at) {
  if (finger_ == id) fingerAt_ = at;
}

InputModel::Outcome InputModel::touchUp(std::int32_t id) {
  if (finger_ != id) return {};
  finger_.reset();
  return release(fingerAt_);
}

void InputModel::touchCancel() {
  // With no finger down, a mouse press under way is kept.
  if (!std::exchange(finger_, std::nullopt)) return;
  cancelPress();
}

InputModel::Outcome InputModel::pad(Navigation input) {
  if (!boxUp_) return {.step = input};
  return {.answersBox = input == Navigation::Activate || input == Navigation::Cancel};
}

void InputModel::boxShown() {
  boxUp_ = true;
  holdAllFromBefore();
}

void InputModel::boxClosed() {
  boxUp_ = false;
  holdAllFromBefore();
}

void InputModel::holdAllFromBefore() {
  for (auto& [code, live] : keysDown_) live = false;
  // finger_ stays set: its touchUp still frees it, but finds no press and clicks nothing.
  pressed_.reset();
  okPressed_ = false;
}

}  // namespace forms
