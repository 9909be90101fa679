// Fallback faces, against a fontconfig set-up of the test's own: Liberation
// Mono and Liberation Serif only, with "serif" answered by the monospaced
// face, as Debian testing's fontconfig answers it with only Liberation fonts.
// fontconfig reads its configuration once: the whole program is this set-up.
#include "os/posix/font_lookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation2/";

class FontLookupTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing_support::TempDir;
    fs::create_directories(*dir_ / "fonts");
    for (const char* face : {"LiberationMono-Regular.ttf", "LiberationSerif-Regular.ttf"}) {
      fs::create_symlink(fs::path(kLiberation) / face, *dir_ / "fonts" / face);
    }
    const fs::path config = dir_->write("fonts.conf", R"(<?xml version="1.0"?>
<fontconfig>
  <dir>)" + (*dir_ / "fonts").string() + R"(</dir>
  <cachedir>)" + (*dir_ / "cache").string() + R"(</cachedir>
  <alias binding="strong"><family>serif</family><prefer><family>Liberation Mono</family></prefer></alias>
</fontconfig>
)");
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
  }
  static void TearDownTestSuite() { delete dir_; }

  static testing_support::TempDir* dir_;
};

testing_support::TempDir* FontLookupTest::dir_ = nullptr;

TEST_F(FontLookupTest, AMissingSerifFaceFallsBackToASerifFaceNotFontconfigsSerif) {
  constexpr std::string_view genericOnly[] = {"serif"};
  ASSERT_EQ(os::findFont("", genericOnly).family, "Liberation Mono")
      << "the set-up does not answer \"serif\" with the monospaced face";
  const os::FontMatch found = os::findFont("Sylfaen", os::kSerifFallbacks);
  EXPECT_EQ(found.family, "Liberation Serif");
  EXPECT_EQ(fs::path(found.file).filename(), "LiberationSerif-Regular.ttf");
}

TEST_F(FontLookupTest, AFaceThatIsThereIsTakenAsAsked) {
  EXPECT_EQ(os::findFont("Liberation Mono", os::kSerifFallbacks).family, "Liberation Mono");
}

TEST_F(FontLookupTest, WithNoNamedFallbackThereTheGenericFamilyIsTaken) {
  constexpr std::string_view fallbacks[] = {"DejaVu Serif", "serif"};
  EXPECT_EQ(os::findFont("Sylfaen", fallbacks).family, "Liberation Mono");
}

}  // namespace
