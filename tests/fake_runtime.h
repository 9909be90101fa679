#pragma once

#include <set>
#include <string>
#include <vector>

#include "forms/failure.h"
#include "forms/form_state.h"
#include "forms/runtime.h"

namespace testing_support {

// A runtime that records what a form asks of it. Any service can be made to
// fail by naming it in failOn (for property writes: "setProperty#N" fails
// the N-th write, counting from 1).
class FakeRuntime : public forms::Runtime {
 public:
  struct PropertyWrite {
    forms::ControlId control;
    int dispatchId;
    forms::Variant value;
    bool operator==(const PropertyWrite&) const = default;
  };
  struct Start {
    std::string commandLine;
    int showState;
  };
  struct Box {
    std::string prompt;
    int buttons;
    std::string title;
  };

  explicit FakeRuntime(const forms::FormDesign& design) : state(design) {}

  void setVisible(forms::ControlId c, bool v) override {
    maybeFail("setVisible");
    state[c].visible = v;
  }
  void setText(forms::ControlId c, std::string t) override {
    maybeFail("setText");
    state[c].text = std::move(t);
  }
  std::string text(forms::ControlId c) const override { return state[c].text; }
  void setProperty(forms::ControlId c, int id, forms::Variant v) override {
    writes.push_back({c, id, std::move(v)});
    maybeFail("setProperty#" + std::to_string(writes.size()));
  }
  std::string launcherDirectory() const override {
    if (failOn == "launcherDirectory") throw forms::Failure("launcherDirectory");
    return directory;
  }
  void probeFile(std::string_view name) override {
    probes.emplace_back(name);
    maybeFail("probeFile");
    if (!installed) throw forms::Failure("missing");
  }
  std::int64_t startProgram(std::string_view commandLine, int showState) override {
    starts.push_back({std::string(commandLine), showState});
    if (missingPrograms.contains(std::string(commandLine))) {
      throw forms::Failure("cannot start");
    }
    return 42;
  }
  int messageBox(std::string_view prompt, int buttons, std::string_view title) override {
    boxes.push_back({std::string(prompt), buttons, std::string(title)});
    return 1;
  }
  void unloadWindow() override { unloaded = true; }
  void end() override { ended = true; }

  forms::FormState state;
  std::string directory = "/games/dvremar";
  bool installed = true;
  std::string failOn;
  std::set<std::string> missingPrograms;  // by exact command line
  std::vector<std::string> probes;
  std::vector<PropertyWrite> writes;
  std::vector<Start> starts;
  std::vector<Box> boxes;
  bool unloaded = false;
  bool ended = false;

 private:
  void maybeFail(const std::string& service) {
    if (failOn == service) throw forms::Failure(service);
  }
};

}  // namespace testing_support
