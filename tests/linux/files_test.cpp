#include "os/posix/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "forms/failure.h"
#include "temp_dir.h"

namespace {

using forms::Failure;
using os::probeFile;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

TEST(ProbeFile, PresentFileInWorkingDirectoryOpens) {
  TempDir dir;
  dir.write("dvremar.exe", "MZ");
  WorkingDirectory cwd(dir.path());
  EXPECT_NO_THROW(probeFile("dvremar.exe"));
}

TEST(ProbeFile, NameDifferingOnlyInLetterCaseCounts) {
  TempDir dir;
  dir.write("DVREMAR.EXE", "MZ");
  WorkingDirectory cwd(dir.path());
  EXPECT_NO_THROW(probeFile("dvremar.exe"));
  EXPECT_THROW(probeFile("dvremar.ex"), Failure);
}

TEST(ProbeFile, EntriesThatAreNotReadableFilesFail) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder.exe");
  ::mkfifo((dir / "pipe.exe").c_str(), 0600);
  dir.write("locked.exe");
  std::filesystem::permissions(dir / "locked.exe", std::filesystem::perms::none);
  WorkingDirectory cwd(dir.path());
  for (const char* name : {"missing.exe", "folder.exe", "pipe.exe"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(probeFile(name), Failure);
  }
  if (::geteuid() != 0) {  // root reads anything
    EXPECT_THROW(probeFile("locked.exe"), Failure);
  }
}

TEST(ProbeFile, ResolvesAgainstWorkingDirectoryNotLauncherDirectory) {
  const auto besideExecutable = std::filesystem::path(os::launcherDirectory()) / "dvremar.exe";
  std::ofstream(besideExecutable) << "MZ";
  TempDir elsewhere;
  {
    WorkingDirectory cwd(elsewhere.path());
    EXPECT_THROW(probeFile("dvremar.exe"), Failure);
  }
  std::filesystem::remove(besideExecutable);
}

// Below the game folder each name is found as the probe finds it: the exact
// name first, else one that differs only in letter case.
TEST(ResolveLetterCase, FindsEachComponentBelowTheDirectory) {
  TempDir game;
  game.write("Launch_Res/DVREMAR1.MP3");
  game.write("Launch_Res/dvremar2.mp3");
  game.write("Launch_Res/DVREMAR2.MP3");
  const std::string dir = game.path().string();
  const std::pair<std::string, std::string> cases[] = {
      {dir + "/launch_res/dvremar1.mp3", dir + "/Launch_Res/DVREMAR1.MP3"},
      {dir + "/launch_res/dvremar2.mp3", dir + "/Launch_Res/dvremar2.mp3"},  // exact first
      {dir + "/launch_res/missing.mp3", dir + "/launch_res/missing.mp3"},
      {"/elsewhere/launch_res/dvremar1.mp3", "/elsewhere/launch_res/dvremar1.mp3"},
  };
  for (const auto& [path, resolved] : cases) {
    EXPECT_EQ(os::resolveLetterCase(dir, path), resolved) << path;
  }
}

TEST(DirectoryOf, KeepsOnlyTheRootsSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"/games/dvremar/launcher", "/games/dvremar"},
      {"/launcher", "/"},
      {"/a/b/", "/a/b"},
  };
  for (const auto& [path, dir] : cases) EXPECT_EQ(os::directoryOf(path), dir) << path;
}

TEST(LauncherDirectory, IsTheDirectoryOfThisExecutable) {
  const auto dir = os::launcherDirectory();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "files_test"));
  EXPECT_NE(dir.back(), '/');
}

}  // namespace
