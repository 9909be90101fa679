#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <thread>

#include "forms/backend.h"
#include "forms/draw_plan.h"
#include "forms/form_design.h"
#include "forms/form_state.h"
#include "forms/input_model.h"
#include "forms/multimedia_controls.h"
#include "forms/navigation.h"
#include "forms/runtime.h"
#include "forms/window_shown.h"

namespace forms {

// The forms runtime's behaviour, over any back end: the form's state and
// multimedia controls, the start sequence, what makes a click, and ending.
//
// Start: the load handler runs, then the back end shows the window with its
// first complete frame, and only then may the multimedia controls take their
// libraries, audio devices and files. What input means is InputModel's; none
// counts once the window is unloaded. A message box is the back end's to
// show, and its loop runs until boxAnswered().
//
// Ending: every way the program ends (Play Game, Exit, the window's close, a
// termination signal, a failure) goes through endProgram(): the music gets
// kMusicStopGrace to stop, a device that does not answer within it is not
// waited for, and then the back end ends the process on the spot. Nothing
// runs after that decision.
//
// Threads: everything here runs on the user-interface thread but the
// multimedia controls' work, which runs on their own workers, and
// endProgram(), which any thread may call (a signal's watcher).
class FormHost : public Runtime {
 public:
  static constexpr std::chrono::milliseconds kMusicStopGrace{250};

  FormHost(const FormDesign& design, Backend& backend);
  ~FormHost() override;
  FormHost(const FormHost&) = delete;
  FormHost& operator=(const FormHost&) = delete;

  void start(FormEvents& form);
  bool ended() const { return ended_; }
  // Runs `life` (the window's start and its event loop) to the program's
  // one ending: a failure that leaves it is told by `report`, and the
  // program ends with status 1. Never returns.
  [[noreturn]] void runToEnd(const std::function<void()>& life,
                             const std::function<void(const std::exception&)>& report);
  // The program's one ending, with exit status `status`. The first caller
  // ends the program; any other thread that calls it meanwhile waits for
  // that. Never returns.
  [[noreturn]] void endProgram(int status);

  // The player's input, as the window system reports it: what it means is
  // InputModel's to decide (see there), what it asks for is done here.
  // The left mouse button, or a finger the system turned into it.
  void press(int x, int y, Surface on = Surface::Window);
  void release(int x, int y, Surface on = Surface::Window);
  // The window lost the mouse between press and release.
  void cancelPress() { input_.cancelPress(); }
  // A touch screen's fingers, on the window.
  void touchDown(std::int32_t id, int x, int y);
  void touchMotion(std::int32_t id, int x, int y);
  void touchUp(std::int32_t id);
  void touchCancel() { input_.touchCancel(); }
  // A key: see InputModel::keyDown.
  void keyDown(InputModel::KeyCode code, std::optional<NavigationKey> key, bool shift,
               std::optional<bool> repeat = std::nullopt);
  void keyUp(InputModel::KeyCode code) { input_.keyUp(code); }
  // The launcher (its window or its box) gained the keyboard with `down`
  // held, or lost it.
  void focusGained(std::span<const InputModel::KeyCode> down) { input_.focusGained(down); }
  void focusLost() { input_.focusLost(); }
  // A game controller's button: moves the focus over the design's commands
  // (wrapping; it starts on the first) or runs one as a click would; over a
  // box, A and B answer it. The first one also shows the focus.
  void navigate(Navigation input);
  // The box's own close (a window manager's): it is answered.
  void closeBox();
  // A box is up; it has been answered (its loop ends); its OK is held in.
  bool boxUp() const { return input_.boxUp(); }
  bool boxAnswered() const { return boxAnswered_; }
  bool boxOkPressed() const { return input_.okPressed(); }
  // Design pixels to the window's units, for the window's own size.
  void setWindowScale(double scale) { windowScale_ = scale; }
  double windowScale() const { return windowScale_; }
  // The window's size in its units as it now is; until told, its own size.
  void setWindowSize(int w, int h) {
    windowW_ = w;
    windowH_ = h;
  }
  // Where the form shows in the window, in the window's units.
  Placement placement() const { return placeForm(design_, windowScale_, windowW_, windowH_); }

  // The frame as it now is, for a window of `pixelsPerUnit` pixels to each
  // of its units.
  DrawPlan plan(double pixelsPerUnit = 1.0) const;
  const FormState& state() const { return state_; }
  const FormDesign& design() const { return design_; }
  // Null until the control's first property write.
  const MultimediaControl* multimediaControl(ControlId control) const {
    return multimedia_.find(control);
  }

  void setVisible(ControlId control, bool visible) override;
  void setText(ControlId control, std::string text) override;
  std::string text(ControlId control) const override;
  void setProperty(ControlId control, int dispatchId, Variant value) override;
  std::string launcherDirectory() const override;
  void probeFile(std::string_view name) override;
  std::int64_t startProgram(std::string_view commandLine, int showState) override;
  int messageBox(std::string_view prompt, int buttons, std::string_view title) override;
  void unloadWindow() override;
  // Ends the program with status 0.
  [[noreturn]] void end() override;

 private:
  std::optional<ControlId> labelAt(int x, int y) const;
  InputModel::Target targetAt(int x, int y, Surface on) const;
  void act(const InputModel::Outcome& outcome);
  void step(Navigation input);

  const FormDesign& design_;
  Backend& backend_;
  FormState state_;
  WindowShown windowShown_;
  MultimediaControls multimedia_;
  FormEvents* form_ = nullptr;
  double windowScale_ = 1.0;
  int windowW_ = 0, windowH_ = 0;
  InputModel input_;
  std::size_t focus_ = 0;  // in design_.keyboard.order
  bool boxAnswered_ = false;
  bool unloaded_ = false;
  std::atomic<bool> ended_ = false;
  std::atomic<std::thread::id> endingThread_{};
};

}  // namespace forms
