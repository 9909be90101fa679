// A music device that fails by throwing, at each step of its life: the
// launcher shows the edition it found, stays silent and still ends as asked.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fake_backend.h"
#include "forms/form_host.h"
#include "forms/multimedia_properties.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"

namespace {

using namespace launcher::control;
using testing_support::EndedNow;
using testing_support::FakeBackend;

// Where the failure strikes: Make is the backend's own step, and the other four are each one
// method of the device.
enum class Step { Make, Load, Play, Unload, Release };

class ThrowingDevice : public forms::MusicDevice {
 public:
  explicit ThrowingDevice(Step step) : step_(step) {}
  std::string load(const std::string&) override { return fail(Step::Load); }
  std::string play(std::function<void()>) override { return fail(Step::Play); }
  void unload() override { fail(Step::Unload); }
  void releaseAudioDevice() override { fail(Step::Release); }

 private:
  // Throws at the chosen step and otherwise returns an empty string, which load() and play() hand
  // on as success. The device therefore works normally up to the step under test.
  std::string fail(Step step) {
    if (step == step_) throw std::runtime_error("the device broke");
    return {};
  }
  Step step_;
};

class ThrowingBackend : public FakeBackend {
 public:
  explicit ThrowingBackend(Step step) : step_(step) {}
  std::unique_ptr<forms::MusicDevice> makeMusicDevice() override {
    // Making the device fails with forms::Failure, while the device's methods throw
    // std::runtime_error, so the suite covers both kinds of exception.
    if (step_ == Step::Make) throw forms::Failure("no notification window");
    return std::make_unique<ThrowingDevice>(step_);
  }

 private:
  Step step_;
};

struct Case {
  const char* name;
  Step step;
  bool plays;  // the theme plays before the step that fails comes
};

class MusicFailureTest : public testing::TestWithParam<Case> {};

TEST_P(MusicFailureTest, TheEditionStaysAndTheLauncherEndsAsAsked) {
  ThrowingBackend backend(GetParam().step);
  forms::FormHost host(launcher::oDarkDesign(), backend);
  launcher::oDark form(host);
  host.start(form);
  // An exception that leaked out of a property write would count as a failed first-edition set-up
  // and switch the form to the second edition, with "DvRemAR 2 KVA" here and Image1 hidden.
  EXPECT_EQ(host.text(Label3), "DvRemAR 1") << "a failing music device changed the edition";
  EXPECT_EQ(host.text(Text1), "dvremar.exe");
  EXPECT_TRUE(host.state()[Image1].visible);
  const forms::MultimediaControl* music = host.multimediaControl(cmpc);
  // The host has a control even when the device could not be made. The assertion stops the test
  // before the null pointer would be used.
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->isPlaying(), GetParam().plays);
  try {
    // The end may come as a normal return or as EndedNow with status 0. An exception of another
    // type, such as the device's own, passes the handler and fails the test.
    host.end();
  } catch (const EndedNow& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  EXPECT_TRUE(host.ended());
}

// Unload already prevents playing because Open unloads before it loads. Release is the one step
// that leaves the theme playing, since a theme that starts without a problem does not release the
// device.
INSTANTIATE_TEST_SUITE_P(Steps, MusicFailureTest,
                         testing::Values(Case{"Make", Step::Make, false},
                                         Case{"Load", Step::Load, false},
                                         Case{"Play", Step::Play, false},
                                         Case{"Unload", Step::Unload, false},
                                         Case{"Release", Step::Release, true}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The problem is told, as every playback problem is, and never raised.
TEST(MusicFailure, AThrowingDeviceIsRecordedAsTheCommandsProblem) {
  forms::MultimediaControl control(std::make_unique<ThrowingDevice>(Step::Load));
  control.setProperty(forms::mci::kDeviceType, std::string("MPEGVideo"));
  control.setProperty(forms::mci::kFileName, std::string("/games/theme.mp3"));
  control.setProperty(forms::mci::kCommand, std::string("Open"));
  EXPECT_EQ(control.error(), "music device failed: the device broke");
  EXPECT_FALSE(control.isOpen());
  // The failed Open left no file open, so Play is refused, and its own problem replaces the
  // recorded one.
  control.setProperty(forms::mci::kCommand, std::string("Play"));
  EXPECT_EQ(control.error(), "nothing open to play");
}

}  // namespace
