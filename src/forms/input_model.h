#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>

#include "forms/form_design.h"
#include "forms/key_input.h"
#include "forms/navigation.h"

namespace forms {

// What the player's input means, whichever window system reported it. The
// shells report facts only (a key went down or up, a press or a finger at a
// place, a pad's button, the focus, a box shown or closed); this alone
// decides what they ask of the form:
//
// - a command runs on a press and a release over the same command (a click
//   or a tap), on a key's press that is no repeat, or on a pad's button;
// - a key that was already down when the focus or a box came, or whose first
//   event is a repeat, does nothing until it is released and pressed again;
// - while a box is up, what is meant for the window is dropped, never kept:
//   nothing done during a box acts after it;
// - a box is answered by a click or tap on its OK, Return, Space, Escape or a
//   pad's A or B, never by a repeat nor by a key that was down as it opened;
// - losing the focus forgets the keys held; gaining it takes the keys that
//   the system says are down as held from before.
//
// Keys are told apart by the system's own code for them (X's keycode,
// evdev's, a virtual-key code): only the same code's release ends a hold.
//
// Threads: the user-interface thread only.
class InputModel {
 public:
  using KeyCode = std::uint32_t;

  // Where a press or a finger is: over one of the form's commands, over the
  // box's OK, or neither.
  struct Target {
    std::optional<ControlId> command{};
    bool ok = false;
    bool operator==(const Target&) const = default;
  };

  // What an input asks for.
  struct Outcome {
    std::optional<Navigation> step{};  // the focus moved, or a command by the keyboard or a pad
    std::optional<ControlId> click{};  // a command clicked or tapped
    bool answersBox = false;           // the box is answered (its only button, OK)
    bool okLookChanged = false;        // the box's OK went in or came out
    bool operator==(const Outcome&) const = default;
  };

  // `key` is what the form makes of the key (none: a key it does not
  // answer, which is still followed while held). `repeat`: whether the
  // system says this press is a held key's repeat; where it cannot say
  // (none), a press of a key already down is one. A press the system says is
  // no repeat is a new one, though its release never came (a box that
  // closed on the press took it).
  Outcome keyDown(KeyCode code, std::optional<NavigationKey> key, bool shift,
                  std::optional<bool> repeat);
  void keyUp(KeyCode code);
  // `down`: the keys the system says are down as the focus comes.
  void focusGained(std::span<const KeyCode> down);
  void focusLost();

  // The left button (or a finger the system turned into it).
  Outcome press(const Target& at);
  Outcome release(const Target& at);
  // The press is no half of a click any more (the window lost the mouse).
  void cancelPress();

  // A touch screen: the first finger down is a press; it is let go where it
  // last was. Other fingers meanwhile do nothing; a cancelled touch neither.
  Outcome touchDown(std::int32_t id, const Target& at);
  void touchMotion(std::int32_t id, const Target& at);
  Outcome touchUp(std::int32_t id);
  void touchCancel();

  // A game controller's button, as what it asks of the form.
  Outcome pad(Navigation input);

  // A box came up over the window, or went.
  void boxShown();
  void boxClosed();
  bool boxUp() const { return boxUp_; }
  // The box's OK is held in.
  bool okPressed() const { return okPressed_; }

 private:
  // Every key and button is held from before: none of them acts.
  void holdAllFromBefore();

  // Keys down, by code: true where it was pressed while this model listened
  // (its repeats count), false where it was down from before (it does
  // nothing until pressed anew).
  std::map<KeyCode, bool> keysDown_;
  std::optional<Target> pressed_;  // the button's, or the first finger's, press
  std::optional<std::int32_t> finger_;
  Target fingerAt_;
  bool okPressed_ = false;
  bool boxUp_ = false;
};

}  // namespace forms
