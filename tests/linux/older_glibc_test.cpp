// The launcher's stand-ins for glibc 2.35's _dl_find_object and 2.36's
// arc4random, checked against glibc's own where this system has them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

extern "C" int _dl_find_object(void* pc, dl_find_object* result);
extern "C" std::uint32_t arc4random() noexcept;

namespace {

using FindObject = int (*)(void*, dl_find_object*);

FindObject glibcFindObject() {
  // Ours is hidden inside this program: the lookup finds glibc's.
  return reinterpret_cast<FindObject>(dlvsym(RTLD_DEFAULT, "_dl_find_object", "GLIBC_2.35"));
}

int inThisProgram() {
  return 1;
}

struct Address {
  const char* where;
  void* pc;
};

class FindObjectTest : public testing::TestWithParam<Address> {};

TEST_P(FindObjectTest, FindsTheObjectAndUnwindTableGlibcFinds) {
  const FindObject glibc = glibcFindObject();
  ASSERT_NE(glibc, nullptr) << "this glibc has no _dl_find_object to compare with";
  char* pc = static_cast<char*>(GetParam().pc);
  dl_find_object ours{}, theirs{};
  ASSERT_EQ(_dl_find_object(pc, &ours), 0);
  ASSERT_EQ(glibc(pc, &theirs), 0);
  EXPECT_NE(ours.dlfo_eh_frame, nullptr);
  EXPECT_EQ(ours.dlfo_eh_frame, theirs.dlfo_eh_frame);
  // glibc rounds the mapping out to whole pages.
  EXPECT_LE(static_cast<char*>(ours.dlfo_map_start), pc);
  EXPECT_GT(static_cast<char*>(ours.dlfo_map_end), pc);
  EXPECT_GE(ours.dlfo_map_start, theirs.dlfo_map_start);
  EXPECT_LE(ours.dlfo_map_end, theirs.dlfo_map_end);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, FindObjectTest,
    testing::Values(Address{"this program", reinterpret_cast<void*>(&inThisProgram)},
                    Address{"the C library", reinterpret_cast<void*>(&std::printf)},
                    Address{"the dynamic loader", dlsym(RTLD_DEFAULT, "_dl_find_object")}),
    [](const testing::TestParamInfo<Address>& info) {
      return info.index == 0 ? "Program" : info.index == 1 ? "CLibrary" : "DynamicLoader";
    });

TEST(FindObjectTest, AnAddressOfNoObjectIsNotFound) {
  int onTheStack = 0;
  dl_find_object found{};
  EXPECT_EQ(_dl_find_object(&onTheStack, &found), -1);
}

// Unwinding through the C library's frames needs its unwind table: an
// exception thrown from qsort's comparison reaches the caller.
TEST(FindObjectTest, AnExceptionUnwindsThroughTheCLibrary) {
  int values[] = {3, 1, 2};
  const auto compare = [](const void*, const void*) -> int {
    throw std::runtime_error("from inside qsort");
  };
  EXPECT_THROW(std::qsort(values, 3, sizeof(int), +compare), std::runtime_error);
}

TEST(Arc4randomTest, GivesDifferentNumbers) {
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 16; ++i) seen.insert(arc4random());
  EXPECT_GT(seen.size(), 8u);
}

}  // namespace
