#include <gtest/gtest.h>

#include "fake_runtime.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"
#include "theme_sequence.h"

namespace {

using launcher::oDark;
using testing_support::FakeRuntime;
using namespace launcher::control;
using Write = FakeRuntime::PropertyWrite;

std::vector<Write> musicSequence(const std::string& path) {
  std::vector<Write> writes;
  for (auto& [id, value] : testing_support::themeSequence(path)) {
    writes.push_back({cmpc, id, std::move(value)});
  }
  return writes;
}

void expectFirstEdition(const FakeRuntime& rt) {
  EXPECT_TRUE(rt.state[Image1].visible);
  EXPECT_EQ(rt.state[Text1].text, "dvremar.exe");
  EXPECT_EQ(rt.state[Label3].text, "DvRemAR 1");
}

void expectSecondEdition(const FakeRuntime& rt) {
  EXPECT_FALSE(rt.state[Image1].visible);
  EXPECT_EQ(rt.state[Text1].text, "dvremar2.exe");
  EXPECT_EQ(rt.state[Label3].text, "DvRemAR 2 KVA");
}

TEST(oDarkLoad, InstalledFirstGameKeepsDesignAndPlaysItsTheme) {
  FakeRuntime rt(launcher::oDarkDesign());
  oDark(rt).load();
  EXPECT_EQ(rt.probes, std::vector<std::string>{"dvremar.exe"});
  expectFirstEdition(rt);
  EXPECT_EQ(rt.writes, musicSequence("/games/dvremar/launch_res/dvremar1.mp3"));
}

TEST(oDarkLoad, MissingFirstGameShowsSecondEditionSilentlyWithoutProbingIt) {
  FakeRuntime rt(launcher::oDarkDesign());
  rt.installed = false;
  oDark(rt).load();
  expectSecondEdition(rt);
  EXPECT_EQ(rt.probes, std::vector<std::string>{"dvremar.exe"});
  EXPECT_EQ(rt.writes, musicSequence("/games/dvremar/launch_res/dvremar2.mp3"));
  EXPECT_TRUE(rt.boxes.empty());
}

// Any failure in the first-edition set-up, at any of its steps, restarts with
// the second edition's own complete music sequence.
TEST(oDarkLoad, FailureAtEachFirstEditionStepGivesSecondEdition) {
  std::vector<std::string> failures = {"probeFile", "launcherDirectory"};
  for (std::size_t n = 1; n <= musicSequence("").size(); ++n) {
    failures.push_back("setProperty#" + std::to_string(n));
  }
  for (const auto& failOn : failures) {
    SCOPED_TRACE(failOn);
    FakeRuntime rt(launcher::oDarkDesign());
    rt.failOn = failOn;
    if (failOn == "launcherDirectory") {
      // A directory that cannot be found fails both editions' music paths:
      // the second-edition set-up has no failure handler of its own.
      EXPECT_THROW(oDark(rt).load(), forms::Failure);
      expectSecondEdition(rt);
      continue;
    }
    oDark(rt).load();
    expectSecondEdition(rt);
    const auto second = musicSequence("/games/dvremar/launch_res/dvremar2.mp3");
    ASSERT_GE(rt.writes.size(), second.size());
    const std::vector<Write> tail(rt.writes.end() - second.size(), rt.writes.end());
    EXPECT_EQ(tail, second);
    // The interrupted first sequence stops at the failing write.
    const auto first = musicSequence("/games/dvremar/launch_res/dvremar1.mp3");
    const std::vector<Write> head(rt.writes.begin(), rt.writes.end() - second.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), first.begin()));
  }
}

TEST(oDarkLoad, MusicPathIsDirectoryFollowedDirectlyByLiteral) {
  FakeRuntime rt(launcher::oDarkDesign());
  rt.directory = std::string(1, '/');  // a plain "/" trips a GCC 12 -Wrestrict false positive
  oDark(rt).load();
  EXPECT_EQ(std::get<std::string>(rt.writes.at(3).value), "//launch_res/dvremar1.mp3");
}

}  // namespace
