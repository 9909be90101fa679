/*
 * Clicks the launcher's labels against a fake runtime and checks what each click starts, shows and
 * ends. The form must be loaded first, because load() picks the edition and puts its program name
 * into Text1, which a click on Label1 then starts. Label2 and Label4 start fixed programs and
 * leave the launcher running. The runtime records starts, message boxes and property writes, so
 * the tests compare those records after the click.
 */
#include <gtest/gtest.h>

#include "fake_runtime.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"

namespace {

using launcher::oDark;
using testing_support::FakeRuntime;
using namespace launcher::control;

// One click and its expected outcome. A start that fails is recorded too, so `started` is also
// filled in the rows where the program is missing.
struct CommandCase {
  const char* what;
  forms::ControlId label;
  bool secondEdition;
  // Must not be null, as the test reads its first character to tell whether a program is named.
  const char* missing;  // the program that cannot be started, or ""
  std::string started;  // empty: nothing started
  std::string prompt;   // empty: no message box
  std::string title;
  bool ends;
};

// A failed start of the game leaves the launcher open with a message box, while a successful one
// ends it. The configure rows expect the same program for both editions.
const CommandCase kCommands[] = {
    {"play first", Label1, false, "", "dvremar.exe", "", "", true},
    {"play second", Label1, true, "", "dvremar2.exe", "", "", true},
    {"play missing", Label1, false, "dvremar.exe", "dvremar.exe", "Couldn't launch dvremar.exe",
     "DvRemar Executable Error", false},
    {"play second missing", Label1, true, "dvremar2.exe", "dvremar2.exe",
     "Couldn't launch dvremar2.exe", "DvRemar Executable Error", false},
    {"configure", Label2, false, "", "dvconfig.exe", "", "", false},
    {"configure second", Label2, true, "", "dvconfig.exe", "", "", false},
    {"configure missing", Label2, false, "dvconfig.exe", "dvconfig.exe",
     "Couldn't launch dvconfig.exe", "DvRemar Config Executable Error", false},
    {"update", Label4, false, "", "dvupdate.exe", "", "", false},
    {"update missing", Label4, true, "dvupdate.exe", "dvupdate.exe", "Couldn't launch dvupdate.exe",
     "DvRemar Update Executable Error", false},
    {"exit", Label5, false, "", "", "", "", true},
    {"edition caption", Label3, false, "", "", "", "", false},
};

TEST(oDarkCommands, EachLabelDoesWhatItSays) {
  for (const auto& c : kCommands) {
    SCOPED_TRACE(c.what);
    FakeRuntime rt(launcher::oDarkDesign());
    // Has to be set before load(), which probes for the first game: with false, Text1 becomes
    // "dvremar2.exe".
    rt.installed = !c.secondEdition;
    if (*c.missing) rt.missingPrograms.insert(c.missing);
    oDark form(rt);
    form.load();
    // Taken after load(), which itself sets the edition's texts and makes nine property writes for
    // the theme. What differs later is the click's doing.
    const auto before = rt.state;
    const auto writesBefore = rt.writes.size();

    form.click(c.label);

    if (c.started.empty()) {
      EXPECT_TRUE(rt.starts.empty());
    } else {
      ASSERT_EQ(rt.starts.size(), 1U);
      EXPECT_EQ(rt.starts[0].commandLine, c.started);
      EXPECT_EQ(rt.starts[0].showState, 2);
    }
    if (c.prompt.empty()) {
      EXPECT_TRUE(rt.boxes.empty());
    } else {
      ASSERT_EQ(rt.boxes.size(), 1U);
      EXPECT_EQ(rt.boxes[0].prompt, c.prompt);
      EXPECT_EQ(rt.boxes[0].buttons, 0);
      EXPECT_EQ(rt.boxes[0].title, c.title);
    }
    EXPECT_EQ(rt.ended, c.ends);
    // Starting the game also ends the launcher, but without unloading the form; Label5 alone does
    // both.
    EXPECT_EQ(rt.unloaded, c.label == Label5);
    // Commands change nothing in the window and leave the music alone.
    for (auto id : {Text1, Label3, Image1}) {
      EXPECT_EQ(rt.state[id].text, before[id].text);
      EXPECT_EQ(rt.state[id].visible, before[id].visible);
    }
    EXPECT_EQ(rt.writes.size(), writesBefore);
  }
}

// Text1 is changed after load(), so the expected name shows that it is read at the click and not
// remembered. Making that program missing lets one click check both the command line and the
// prompt.
TEST(oDarkCommands, PlayGameStartsWhateverText1Holds) {
  FakeRuntime rt(launcher::oDarkDesign());
  oDark form(rt);
  form.load();
  rt.state[Text1].text = "other.exe";
  rt.missingPrograms.insert("other.exe");
  form.click(Label1);
  EXPECT_EQ(rt.starts.at(0).commandLine, "other.exe");
  EXPECT_EQ(rt.boxes.at(0).prompt, "Couldn't launch other.exe");
}

// A repeated click is not swallowed: two on Label2 and one on Label4 give three starts, in click
// order, and the launcher stays open.
TEST(oDarkCommands, ToolsStartOnceForEachClick) {
  FakeRuntime rt(launcher::oDarkDesign());
  oDark form(rt);
  form.load();
  form.click(Label2);
  form.click(Label2);
  form.click(Label4);
  ASSERT_EQ(rt.starts.size(), 3U);
  EXPECT_EQ(rt.starts[1].commandLine, "dvconfig.exe");
  EXPECT_EQ(rt.starts[2].commandLine, "dvupdate.exe");
  EXPECT_FALSE(rt.ended);
}

}  // namespace
