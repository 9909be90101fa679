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

void FormHost::press(int x, int y) {
  if (boxUp_ || unloaded_ || ended_) return;
  pressed_ = labelAt(x, y);
}

void FormHost::release(int x, int y) {
  const auto pressed = std::exchange(pressed_, std::nullopt);
  if (!pressed || boxUp_ || unloaded_ || ended_ || !form_) return;
  if (labelAt(x, y) == pressed) form_->click(*pressed);
}

void FormHost::navigate(Navigation input) {
  const auto& order = design_.keyboard.order;
  if (order.empty() || boxUp_ || unloaded_ || ended_ || !form_) return;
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
  pressed_.reset();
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
  // A press before the box or during it is no half of a click after it.
  pressed_.reset();
  boxUp_ = true;
  struct BoxDown {
    FormHost& host;
    ~BoxDown() {
      host.boxUp_ = false;
      host.pressed_.reset();
    }
  } boxDown{*this};
  return backend_.messageBox(prompt, buttons, title);
}

// Nothing is hidden or waited for: the window goes with the process, which
// ends next.
void FormHost::unloadWindow() {
  unloaded_ = true;
  pressed_.reset();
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
