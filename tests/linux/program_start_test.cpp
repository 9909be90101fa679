// Starts real programs from a temporary game folder.
#include "os/posix/program_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "forms/failure.h"
#include "os/posix/environment.h"
#include "temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using forms::Failure;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

// A shell script that appends "<where> <argument count> <pid> <session>" to a record.
void writeStub(const fs::path& file, const fs::path& record, const std::string& where) {
  std::ofstream(file) << "#!/bin/sh\n"
                      << "read -r pid comm state ppid pgrp session rest < /proc/$$/stat\n"
                      << "echo \"" << where << " $# $$ $session\" >> '" << record.string() << "'\n";
  fs::permissions(file, fs::perms::owner_all);
}

std::string waitForRecord(const fs::path& record) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(record);
    std::string line;
    if (std::getline(in, line) && !line.empty()) return line;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return "";
}

class ProgramStartTest : public ::testing::Test {
 protected:
  ProgramStartTest() : cwd_(game_.path()) {
    for (const char* dir : {"launcher", "bin"}) fs::create_directory(game_ / dir);
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", (game_ / "bin").c_str(), 1);
  }
  ~ProgramStartTest() override { setenv("PATH", savedPath_.c_str(), 1); }

  pid_t start(const std::string& name) { return os::startProgram(name, 2, game_ / "launcher"); }
  fs::path record() const { return game_ / "record"; }

  TempDir game_;
  WorkingDirectory cwd_;
  std::string savedPath_;
};

TEST_F(ProgramStartTest, StartsTheNamedProgramWithoutArgumentsInItsOwnSession) {
  writeStub(game_ / "dvconfig.exe", record(), "here");
  const pid_t pid = start("dvconfig.exe");
  std::istringstream line(waitForRecord(record()));
  std::string where;
  int arguments = -1;
  pid_t ran = 0, session = 0;
  line >> where >> arguments >> ran >> session;
  EXPECT_EQ(where, "here");
  EXPECT_EQ(arguments, 0);
  EXPECT_EQ(ran, pid);
  EXPECT_EQ(session, pid) << "not detached from the launcher's session";
}

TEST_F(ProgramStartTest, WhatCannotBeStartedFails) {
  fs::create_directory(game_ / "folder.exe");
  std::ofstream(game_ / "plain.exe") << "#!/bin/sh\necho\n";  // no execute permission
  std::ofstream(game_ / "garbage.exe") << "\x7f"
                                          "ELF but not really";
  fs::permissions(game_ / "garbage.exe", fs::perms::owner_all);
  for (const char* name : {"missing.exe", "folder.exe", "plain.exe", "garbage.exe", ""}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(start(name), Failure);
  }
}

// The launcher's own directory first, then the working directory, then PATH.
TEST_F(ProgramStartTest, SearchesLauncherDirectoryThenWorkingDirectoryThenPath) {
  const std::pair<fs::path, std::string> places[] = {
      {game_ / "launcher", "launcher"}, {game_.path(), "working"}, {game_ / "bin", "path"}};
  for (const auto& [dir, where] : places) writeStub(dir / "dvupdate.exe", record(), where);
  for (const auto& [dir, where] : places) {
    fs::remove(record());
    start("dvupdate.exe");
    EXPECT_EQ(waitForRecord(record()).substr(0, where.size() + 1), where + " ");
    fs::remove(dir / "dvupdate.exe");
  }
  EXPECT_THROW(start("dvupdate.exe"), Failure);
}

TEST_F(ProgramStartTest, NameDifferingOnlyInLetterCaseIsUsedWhenExactIsAbsent) {
  writeStub(game_ / "DVREMAR.EXE", record(), "upper");
  start("dvremar.exe");
  EXPECT_EQ(waitForRecord(record()).substr(0, 6), "upper ");

  fs::remove(record());
  writeStub(game_ / "dvremar.exe", record(), "exact");
  start("dvremar.exe");
  EXPECT_EQ(waitForRecord(record()).substr(0, 6), "exact ");
}

TEST_F(ProgramStartTest, WindowsProgramsRunThroughWineFromPath) {
  std::ofstream(game_ / "dvremar2.exe") << "MZ\x90";
  EXPECT_THROW(start("dvremar2.exe"), Failure) << "no Wine installed";

  std::ofstream(game_ / "bin" / "wine")
      << "#!/bin/sh\necho \"$# $1\" >> '" << record().string() << "'\n";
  fs::permissions(game_ / "bin" / "wine", fs::perms::owner_all);
  start("dvremar2.exe");
  EXPECT_EQ(waitForRecord(record()), "1 " + (game_ / "dvremar2.exe").string());
}

TEST_F(ProgramStartTest, AFinishedProgramLeavesNoZombie) {
  std::ofstream(game_ / "quick.exe") << "#!/bin/sh\nexit 3\n";
  fs::permissions(game_ / "quick.exe", fs::perms::owner_all);
  const pid_t pid = start("quick.exe");
  const auto proc = fs::path("/proc") / std::to_string(pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fs::exists(proc) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(fs::exists(proc)) << "the finished program was never reaped";
}

// What the stand-in program reported: its descriptors, ignored signals, what
// its standard descriptors are and its environment, once it has written them.
struct ProbeReport {
  std::string fds;
  std::string ignored;
  std::string stdio;
  std::multiset<std::string> environment;
};

ProbeReport readProbe(const fs::path& out) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ProbeReport report;
  std::ifstream in(out);
  std::getline(in, report.fds);
  std::getline(in, report.ignored);
  std::getline(in, report.stdio);
  for (std::string line; std::getline(in, line);) report.environment.insert(line);
  return report;
}

std::multiset<std::string> currentEnvironment() {
  std::multiset<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.insert(*entry);
  return entries;
}

class ChildProbeTest : public ProgramStartTest {
 protected:
  ChildProbeTest() : out_("CHILD_PROBE_OUT", (game_ / "probe.out").c_str()) {
    fs::copy_file(CHILD_PROBE, game_ / "launcher" / "probe.exe");
    // A started program's standard descriptors are the launcher's own: here
    // they must exist for the count to be exact (a test may run without stdin).
    for (int fd = 0; fd <= 2; ++fd) {
      if (::fcntl(fd, F_GETFD) < 0) ::open("/dev/null", O_RDWR);
    }
  }
  ProbeReport startProbe() {
    start("probe.exe");
    return readProbe(game_ / "probe.out");
  }
  ScopedEnv out_;
};

// Files, pipes and sockets the launcher holds (fonts, the theme, the audio
// output) are not handed on.
TEST_F(ChildProbeTest, StartedProgramHoldsOnlyTheStandardDescriptors) {
  const int file = ::open("/dev/null", O_RDONLY);  // inheritable, as a library might leave it
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  EXPECT_EQ(startProbe().fds, "fds 0 1 2");
  for (int fd : {file, pipe[0], pipe[1]}) ::close(fd);
}

// Puts `file` in place of standard descriptor `fd` for the lifetime of the
// object, then the one that was there.
class ScopedStandardDescriptor {
 public:
  ScopedStandardDescriptor(int fd, int file) : fd_(fd), saved_(::dup(fd)) { ::dup2(file, fd); }
  ~ScopedStandardDescriptor() {
    ::dup2(saved_, fd_);
    ::close(saved_);
  }
  ScopedStandardDescriptor(const ScopedStandardDescriptor&) = delete;
  ScopedStandardDescriptor& operator=(const ScopedStandardDescriptor&) = delete;

 private:
  int fd_;
  int saved_;
};

// A started program must not read the terminal the launcher was started
// from (here a pipe stands in for it): its input is /dev/null, as for a
// program started from a desktop. What it writes goes where the launcher's
// own output goes.
TEST_F(ChildProbeTest, StartedProgramReadsNullAndWritesWhereTheLauncherDoes) {
  int terminal[2];
  ASSERT_EQ(::pipe(terminal), 0);
  const fs::path out = game_ / "out", err = game_ / "err";
  const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT, 0600);
  const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT, 0600);
  std::string stdio;
  {
    ScopedStandardDescriptor in(0, terminal[0]), output(1, outFile), error(2, errFile);
    stdio = startProbe().stdio;
  }
  for (int fd : {terminal[0], terminal[1], outFile, errFile}) ::close(fd);
  EXPECT_EQ(stdio, "stdio /dev/null " + out.string() + " " + err.string());
}

// The launcher ignores SIGPIPE; a started program must not inherit that.
TEST_F(ChildProbeTest, StartedProgramGetsDefaultSignals) {
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &saved);
  const ProbeReport report = startProbe();
  ::sigaction(SIGPIPE, &saved, nullptr);
  EXPECT_EQ(report.ignored, "ignored");
}

// The launcher changes its own environment (no session bus, no Compose
// table); started programs get the environment it was started with, whatever
// the player had set.
struct PlayersSettings {
  const char* bus;          // DBUS_SESSION_BUS_ADDRESS, or unset
  const char* composeFile;  // XCOMPOSEFILE, or unset
  // Test names stay free of pointer values.
  friend void PrintTo(const PlayersSettings& s, std::ostream* out) {
    *out << (s.bus ? s.bus : "(unset)") << ", " << (s.composeFile ? s.composeFile : "(unset)");
  }
};

class PlayersEnvironmentTest : public ChildProbeTest,
                               public ::testing::WithParamInterface<PlayersSettings> {};

TEST_P(PlayersEnvironmentTest, StartedProgramGetsItAsItWas) {
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", GetParam().bus);
  ScopedEnv noUserBus("XDG_RUNTIME_DIR", game_.path().c_str());
  ScopedEnv composeFile("XCOMPOSEFILE", GetParam().composeFile);
  const auto players = currentEnvironment();
  os::settleLauncherEnvironment();
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
               GetParam().bus ? GetParam().bus : "disabled:");
  EXPECT_NE(std::getenv("XCOMPOSEFILE"), nullptr);
  EXPECT_EQ(startProbe().environment, players);
}

INSTANTIATE_TEST_SUITE_P(ProgramStart, PlayersEnvironmentTest,
                         ::testing::Values(PlayersSettings{nullptr, nullptr},
                                           PlayersSettings{"unix:path=/run/bus",
                                                           "/home/p/.XCompose"}),
                         [](const auto& info) {
                           return info.param.bus ? std::string("WithOwnSettings")
                                                 : std::string("WithNone");
                         });

// A working directory removed while the launcher runs: programs are still
// found in the launcher's directory and PATH, and a missing one is a Failure.
TEST_F(ProgramStartTest, DeletedWorkingDirectoryIsNotSearched) {
  writeStub(game_ / "launcher" / "dvconfig.exe", record(), "launcher");
  writeStub(game_ / "bin" / "dvupdate.exe", record(), "path");
  fs::create_directory(game_ / "gone");
  WorkingDirectory gone(game_ / "gone");
  fs::remove(game_ / "gone");
  start("dvconfig.exe");
  EXPECT_EQ(waitForRecord(record()).substr(0, 9), "launcher ");
  fs::remove(record());
  start("dvupdate.exe");
  EXPECT_EQ(waitForRecord(record()).substr(0, 5), "path ");
  EXPECT_THROW(start("dvremar.exe"), Failure);
}

}  // namespace
