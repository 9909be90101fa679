#include "forms/form_host.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "forms/failure.h"
#include "forms/gated_music_device.h"
#include "forms/hit_test.h"

namespace forms {

FormHost::FormHost(const FormDesign& design, Backend& backend)
    : design_(design), backend_(backend), state_(design), multimedia_(design, [this] {
        return std::make_unique<GatedMusicDevice>(backend_.makeMusicDevice(),
                                                  windowShown_.future());
      }) {}

FormHost::~FormHost() {
  // Controls still waiting for the window play nothing: their workers end.
  windowShown_.resolve(false);
  multimedia_.clear();
}

void FormHost::start(FormEvents& form) {
  form_ = &form;
  form.load();
  if (ended_) return;
  backend_.showWindow();
  windowShown_.resolve(true);
}

DrawPlan FormHost::plan(double pixelsPerUnit) const {
  const Placement inWindow = placement();
  const Placement inPixels{inWindow.scale * pixelsPerUnit,
                           int(std::lround(inWindow.x * pixelsPerUnit)),
                           int(std::lround(inWindow.y * pixelsPerUnit))};
  if (windowW_ <= 0 || windowH_ <= 0) return planDrawing(design_, state_, inPixels.scale);
  return planDrawing(design_, state_, inPixels, int(std::lround(windowW_ * pixelsPerUnit)),
                     int(std::lround(windowH_ * pixelsPerUnit)));
}

std::optional<ControlId> FormHost::labelAt(int x, int y) const {
  const Placement at = placement();
  const auto target = controlAt(design_, state_, x - at.x, y - at.y, at.scale);
  if (!target || design_.controls[*target].kind != ControlKind::Label) return std::nullopt;
  return target;
}

InputModel::Target FormHost::targetAt(int x, int y, Surface on) const {
  if (input_.boxUp()) return {.ok = backend_.boxButtonAt(on, x, y)};
  if (on != Surface::Window) return {};
  return {.command = labelAt(x, y)};
}

void FormHost::press(int x, int y, Surface on) {
  act(input_.press(targetAt(x, y, on)));
}

void FormHost::release(int x, int y, Surface on) {
  act(input_.release(targetAt(x, y, on)));
}

void FormHost::touchDown(std::int32_t id, int x, int y) {
  act(input_.touchDown(id, targetAt(x, y, Surface::Window)));
}

void FormHost::touchMotion(std::int32_t id, int x, int y) {
  input_.touchMotion(id, targetAt(x, y, Surface::Window));
}

void FormHost::touchUp(std::int32_t id) {
  act(input_.touchUp(id));
}

void FormHost::keyDown(InputModel::KeyCode code, std::optional<NavigationKey> key, bool shift,
                       std::optional<bool> repeat) {
  act(input_.keyDown(code, key, shift, repeat));
}

void FormHost::navigate(Navigation input) {
  act(input_.pad(input));
}

void FormHost::closeBox() {
  if (input_.boxUp()) act({.answersBox = true});
}

void FormHost::act(const InputModel::Outcome& outcome) {
  if (ended_) return;
  if (outcome.answersBox) boxAnswered_ = true;
  if (outcome.answersBox || outcome.okLookChanged) backend_.redraw();
  // A box may be up before the form is (a failure told as the program starts).
  if (unloaded_ || !form_) return;
  if (outcome.step) step(*outcome.step);
  if (outcome.click) form_->click(*outcome.click);
}

void FormHost::step(Navigation input) {
  const auto& order = design_.keyboard.order;
  if (order.empty()) return;
  std::optional<ControlId> command;
  switch (input) {
    case Navigation::Next:
      focus_ = (focus_ + 1) % order.size();
      break;
    case Navigation::Previous:
      focus_ = (focus_ + order.size() - 1) % order.size();
      break;
    case Navigation::Activate:
      command = order[focus_];
      break;
    case Navigation::Cancel:
      command = design_.keyboard.cancel;
      break;
    case Navigation::Start:
      command = design_.keyboard.start;
      break;
  }
  if (state_.focusShown != order[focus_]) {
    state_.focusShown = order[focus_];
    backend_.redraw();
  }
  // A press of the mouse that is still held is no half of a click after it.
  input_.cancelPress();
  if (command) form_->click(*command);
}

void FormHost::setVisible(ControlId control, bool visible) {
  state_[control].visible = visible;
  backend_.redraw();
}

void FormHost::setText(ControlId control, std::string text) {
  state_[control].text = std::move(text);
  backend_.redraw();
}

std::string FormHost::text(ControlId control) const {
  return state_[control].text;
}

void FormHost::setProperty(ControlId control, int dispatchId, Variant value) {
  multimedia_.setProperty(control, dispatchId, value);
}

std::string FormHost::launcherDirectory() const {
  return backend_.launcherDirectory();
}

void FormHost::probeFile(std::string_view name) {
  backend_.probeFile(name);
}

std::int64_t FormHost::startProgram(std::string_view commandLine, int showState) {
  return backend_.startProgram(commandLine, showState);
}

int FormHost::messageBox(std::string_view prompt, int buttons, std::string_view title) {
  input_.boxShown();
  boxAnswered_ = false;
  struct BoxDown {
    FormHost& host;
    ~BoxDown() { host.input_.boxClosed(); }
  } boxDown{*this};
  return backend_.messageBox(prompt, buttons, title);
}

// Nothing is hidden or waited for: the window goes with the process, which
// ends next.
void FormHost::unloadWindow() {
  unloaded_ = true;
}

void FormHost::end() {
  endProgram(0);
}

void FormHost::runToEnd(const std::function<void()>& life,
                        const std::function<void(const std::exception&)>& report) {
  try {
    life();
  } catch (const std::exception& e) {
    report(e);
    endProgram(1);
  } catch (...) {
    report(Failure("an unexpected failure"));
    endProgram(1);
  }
  endProgram(0);
}

void FormHost::endProgram(int status) {
  std::thread::id none;
  if (!endingThread_.compare_exchange_strong(none, std::this_thread::get_id()) &&
      none != std::this_thread::get_id()) {
    // Another thread is ending the program, and this one with it.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  ended_ = true;
  windowShown_.resolve(false);
  // The music stops with the program, but a device that does not answer (a
  // file on storage that hangs, a silent sound server) must not keep it
  // alive: whether it answered or not, the process ends next.
  multimedia_.shutDown(kMusicStopGrace);
  backend_.endProcessNow(status);
  std::abort();  // a back end whose ending returned
}

}  // namespace forms
