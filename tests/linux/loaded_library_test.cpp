#include "os/posix/loaded_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LoadedLibraryTest, FindsFunctionsOfALibraryLoadedWhileRunning) {
  os::LoadedLibrary libc("libc.so.6", "the C library");
  decltype(&std::strlen) length = nullptr;
  libc.find("strlen", length);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("launcher"), 8u);
  EXPECT_EQ(libc.problem(), "");
}

TEST(LoadedLibraryTest, AMissingFunctionIsNamedAndLeftNull) {
  os::LoadedLibrary libc("libc.so.6", "the C library");
  decltype(&std::strlen) length = nullptr, missing = &std::strlen;
  libc.find("no_such_function_here", missing);
  libc.find("strlen", length);
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(length, nullptr);
  // The first problem is the one reported.
  EXPECT_EQ(libc.problem(), "the C library has no no_such_function_here");
}

TEST(LoadedLibraryTest, AMissingLibraryIsNamedAndFindsNothing) {
  os::LoadedLibrary absent("libno-such-library.so.7", "the sound library");
  decltype(&std::strlen) length = &std::strlen;
  absent.find("strlen", length);
  EXPECT_EQ(length, nullptr);
  EXPECT_EQ(absent.problem().rfind("cannot load the sound library: ", 0), 0u) << absent.problem();
  EXPECT_NE(absent.problem().find("libno-such-library.so.7"), std::string::npos);
}

}  // namespace
