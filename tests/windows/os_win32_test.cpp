#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/failure.h"
#include "os/win32/files.h"
#include "os/win32/program_start.h"
#include "os/win32/utf16.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using forms::Failure;

// Non-ASCII letters from three scripts, a space, and a letter outside the
// Basic Multilingual Plane (a surrogate pair in UTF-16).
const std::wstring kUnusualName = L"Jeux \u00e9t\u00e9 \u65e5\u672c \U0001F3AE";

fs::path testProgramFolder() {
  wchar_t path[MAX_PATH * 4];
  GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  return fs::path(path).parent_path();
}

fs::path standIn() {
  return testProgramFolder() / L"stand_in.exe";
}

// Runs the test with `folder` as the working directory.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

void touch(const fs::path& file) {
  std::ofstream(file) << "x";
}

// The stand-in's lines: show-state, flag, launcher directory, command line.
std::vector<std::vector<std::string>> readRecord(const fs::path& record) {
  std::vector<std::vector<std::string>> lines;
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    lines.push_back(std::move(fields));
  }
  return lines;
}

// Starts `commandLine` for a launcher in `launcherFolder`, with the
// stand-in's record set to `record`, and waits for the started program to end.
void startAndWait(const std::string& commandLine, const fs::path& record,
                  const fs::path& launcherFolder = testProgramFolder()) {
  SetEnvironmentVariableW(L"STAND_IN_RECORD", record.wstring().c_str());
  const auto id = os::startProgram(commandLine, 2, os::toUtf8(launcherFolder.wstring()));
  if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id))) {
    EXPECT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
    CloseHandle(process);
  }
}

TEST(Utf16, RoundTripsEveryKindOfText) {
  for (const std::wstring& text : {std::wstring(), std::wstring(L"dvremar.exe"), kUnusualName}) {
    EXPECT_EQ(os::toUtf16(os::toUtf8(text)), text);
  }
  EXPECT_EQ(os::toUtf8(L"\u00e9\U0001F3AE"), "\xC3\xA9\xF0\x9F\x8E\xAE");
  EXPECT_EQ(os::toUtf16("\xC3\xA9"), L"\u00e9");
}

TEST(DirectoryOf, KeepsTheSeparatorOnlyAtADriveRoot) {
  const struct {
    const wchar_t* path;
    const wchar_t* directory;
  } cases[] = {
      {L"C:\\Games\\DvRemAR\\launcher.exe", L"C:\\Games\\DvRemAR"},
      {L"C:\\launcher.exe", L"C:\\"},
      {L"D:/Games/launcher.exe", L"D:/Games"},
      {L"\\\\server\\share\\launcher.exe", L"\\\\server\\share"},
      {L"\\\\?\\C:\\Games\\launcher.exe", L"\\\\?\\C:\\Games"},
  };
  for (const auto& c : cases) EXPECT_EQ(os::directoryOf(c.path), c.directory) << c.path;
}

TEST(LauncherDirectory, IsTheRunningProgramsFolder) {
  EXPECT_EQ(fs::path(os::toUtf16(os::launcherDirectory())), testProgramFolder());
}

TEST(LauncherDirectory, HoldsAnyLettersInUtf8) {
  TempFolder folder(kUnusualName);
  fs::copy_file(standIn(), folder.path() / L"stand_in.exe");
  const fs::path record = folder.path() / L"record";
  startAndWait("\"" + os::toUtf8((folder.path() / L"stand_in.exe").wstring()) + "\"", record);
  const auto lines = readRecord(record);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 4u);
  EXPECT_EQ(lines[0][2], os::toUtf8(folder.path().wstring()));
}

TEST(ExtendedLengthPath, PrefixesOnlyFullPathsOfMaxPathOrMore) {
  const std::wstring deep = L"\\Games\\" + std::wstring(MAX_PATH, L'x');
  const struct {
    std::wstring path;
    std::wstring extended;
  } cases[] = {
      {L"C:\\Games\\DvRemAR\\dvconfig.exe", L"C:\\Games\\DvRemAR\\dvconfig.exe"},
      {L"C:" + deep, L"\\\\?\\C:" + deep},
      {L"C:/Games/" + std::wstring(MAX_PATH, L'x'), L"\\\\?\\C:" + deep},
      {L"\\\\server\\share" + deep, L"\\\\?\\UNC\\server\\share" + deep},
      {L"\\\\?\\C:" + deep, L"\\\\?\\C:" + deep},
      {L"Games" + deep, L"Games" + deep},
  };
  for (const auto& c : cases) EXPECT_EQ(os::extendedLengthPath(c.path), c.extended) << c.path;
}

// A folder whose path is longer than MAX_PATH below `parent`, made and
// removed through the "\\?\" form, as std::filesystem cannot.
class LongFolder {
 public:
  explicit LongFolder(const fs::path& parent) {
    fs::path path = parent;
    while (path.native().size() <= MAX_PATH) {
      path /= std::wstring(60, L'x') + std::to_wstring(folders_.size());
      folders_.push_back(os::extendedLengthPath(path.native()));
      CreateDirectoryW(folders_.back().c_str(), nullptr);
    }
    path_ = path;
  }
  ~LongFolder() {
    for (const auto& file : files_) DeleteFileW(file.c_str());
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      RemoveDirectoryW(folder->c_str());
    }
  }
  LongFolder(const LongFolder&) = delete;
  LongFolder& operator=(const LongFolder&) = delete;

  const fs::path& path() const { return path_; }
  void add(const std::wstring& name, bool folder = false) {
    const std::wstring path = os::extendedLengthPath((path_ / name).native());
    if (folder) {
      CreateDirectoryW(path.c_str(), nullptr);
      folders_.push_back(path);
    } else {
      files_.push_back(path);
      HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      CloseHandle(file);
    }
  }

 private:
  fs::path path_;
  std::vector<std::wstring> folders_;
  std::vector<std::wstring> files_;
};

// Where Windows' search misses a program beside a launcher deep in the
// folders, the launcher looks there itself.
TEST(FindFileIn, FindsFilesOnlyAtAnyDepth) {
  TempFolder folder(L"find");
  touch(folder.path() / L"dvconfig.exe");
  fs::create_directory(folder.path() / L"dvupdate.exe");
  LongFolder deep(folder.path());
  deep.add(L"dvconfig.exe");
  deep.add(L"dvupdate.exe", true);
  const auto in = [](const fs::path& dir, const wchar_t* name) {
    return os::findFileIn(dir.native(), name);
  };

  EXPECT_EQ(in(folder.path(), L"dvconfig.exe"), (folder.path() / L"dvconfig.exe").native());
  EXPECT_EQ(in(folder.path(), L"DVCONFIG.EXE"), (folder.path() / L"DVCONFIG.EXE").native())
      << "letter case aside, as Windows' search";
  EXPECT_EQ(in(deep.path(), L"dvconfig.exe"),
            L"\\\\?\\" + (deep.path() / L"dvconfig.exe").native());
  for (const fs::path& dir : {folder.path(), deep.path()}) {
    EXPECT_EQ(in(dir, L"dvupdate.exe"), std::nullopt) << "a folder";
    EXPECT_EQ(in(dir, L"dvremar.exe"), std::nullopt) << "absent";
  }
}

TEST(ProbeFile, OpensOnlyAReadableFileInTheWorkingDirectory) {
  TempFolder folder(kUnusualName);
  InFolder in(folder.path());
  touch(folder.path() / L"dvremar.exe");
  touch(folder.path() / (kUnusualName + L".exe"));
  fs::create_directory(folder.path() / L"dvremar2.exe");

  EXPECT_NO_THROW(os::probeFile("dvremar.exe"));
  EXPECT_NO_THROW(os::probeFile(os::toUtf8(kUnusualName + L".exe")));
  EXPECT_THROW(os::probeFile("dvremar2.exe"), Failure) << "a directory";
  EXPECT_THROW(os::probeFile("missing.exe"), Failure);
}

TEST(ProbeFile, DoesNotLookInTheLaunchersFolder) {
  TempFolder folder(L"probe");
  InFolder in(folder.path());
  ASSERT_TRUE(fs::exists(standIn()));
  EXPECT_THROW(os::probeFile("stand_in.exe"), Failure);
}

TEST(StartProgram, PassesTheBareNameAndShowState) {
  TempFolder folder(kUnusualName);
  InFolder in(folder.path());
  fs::copy_file(standIn(), folder.path() / L"dvconfig.exe");
  const fs::path record = folder.path() / L"record";
  startAndWait("dvconfig.exe", record);
  startAndWait("dvconfig.exe", record);

  const auto lines = readRecord(record);
  ASSERT_EQ(lines.size(), 2u) << "each start runs the program once more";
  for (const auto& line : lines) {
    ASSERT_EQ(line.size(), 4u);
    EXPECT_EQ(line[0], "2") << "show-state";
    EXPECT_EQ(line[1], "1") << "STARTF_USESHOWWINDOW";
    EXPECT_EQ(line[3], "dvconfig.exe") << "the whole command line";
  }
}

// The launcher's own folder first, whether or not it is the folder of the
// running program, where Windows' search looks first as well.
TEST(StartProgram, LooksInTheLaunchersFolderBeforeTheWorkingDirectory) {
  TempFolder folder(L"order"), elsewhere(L"launcher");
  InFolder in(folder.path());
  fs::copy_file(standIn(), folder.path() / L"order_stand_in.exe");
  for (const fs::path& launcher : {testProgramFolder(), elsewhere.path()}) {
    SCOPED_TRACE(launcher.string());
    const fs::path besideLauncher = launcher / L"order_stand_in.exe";
    fs::copy_file(standIn(), besideLauncher, fs::copy_options::overwrite_existing);
    const fs::path record = folder.path() / L"record";
    startAndWait("order_stand_in.exe", record, launcher);
    fs::remove(besideLauncher);

    const auto lines = readRecord(record);
    fs::remove(record);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 4u);
    EXPECT_EQ(fs::path(os::toUtf16(lines[0][2])), launcher) << "the copy that ran";
    EXPECT_EQ(lines[0][3], "order_stand_in.exe") << "the whole command line";
  }
}

TEST(StartProgram, FailsForWhatCannotRun) {
  TempFolder folder(L"no-program");
  InFolder in(folder.path());
  touch(folder.path() / L"dvupdate.exe");  // not a program
  fs::create_directory(folder.path() / L"dvconfig.exe");
  for (const char* name : {"dvremar2.exe", "dvupdate.exe", "dvconfig.exe"}) {
    // Found by Windows' search, and beside the launcher.
    for (const fs::path& launcher : {testProgramFolder(), folder.path()}) {
      EXPECT_THROW(os::startProgram(name, 2, os::toUtf8(launcher.wstring())), Failure) << name;
    }
  }
}

}  // namespace
