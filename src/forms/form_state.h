#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/form_design.h"

namespace forms {

// The properties of a form's controls that change at run time.
struct ControlState {
  bool visible;
  std::string text;
};

class FormState {
 public:
  explicit FormState(const FormDesign& design) {
    controls_.reserve(design.controls.size());
    for (const auto& c : design.controls) controls_.push_back({c.visible, std::string(c.content)});
  }
  const ControlState& operator[](ControlId id) const { return controls_.at(id); }
  ControlState& operator[](ControlId id) { return controls_.at(id); }

  // The command the keyboard's focus marks; none until the first key or
  // controller input, so that a form worked by pointer looks as designed.
  std::optional<ControlId> focusShown;

 private:
  std::vector<ControlState> controls_;
};

}  // namespace forms
