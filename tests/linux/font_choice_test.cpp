// Faces FreeType refuses are passed over for fontconfig's next: against a
// font folder of the test's own, cached by fc-cache, then the first face of
// a family overwritten in place by a broken copy, as an update cut short
// leaves it (the folder's time stays, so fontconfig's cache still names it).
// fontconfig reads its configuration once: the whole program is this set-up.
#include "text/font_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/failure.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using raster::PixelBuffer;

class FontChoiceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing_support::TempDir;
    fs::create_directories(*dir_ / "fonts");
    for (const char* face :
         {"liberation2/LiberationSans-Regular.ttf", "liberation2/LiberationSans-Bold.ttf",
          "liberation2/LiberationSerif-Regular.ttf", "dejavu/DejaVuSerif.ttf"}) {
      const fs::path from = fs::path("/usr/share/fonts/truetype") / face;
      fs::copy_file(from, *dir_ / "fonts" / from.filename());
    }
    const fs::path config = dir_->write("fonts.conf", R"(<?xml version="1.0"?>
<fontconfig>
  <dir>)" + (*dir_ / "fonts").string() + R"(</dir>
  <cachedir>)" + (*dir_ / "cache").string() + R"(</cachedir>
  <alias binding="strong"><family>serif</family><prefer><family>DejaVu Serif</family><family>Liberation Serif</family></prefer></alias>
</fontconfig>
)");
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    ASSERT_EQ(std::system("fc-cache"), 0);
    for (const char* face : {"LiberationSans-Regular.ttf", "DejaVuSerif.ttf"}) breakInPlace(face);
  }
  static void TearDownTestSuite() { delete dir_; }

  // The face's first kilobyte in its own file, cut short there.
  static void breakInPlace(const char* face) {
    const fs::path file = *dir_ / "fonts" / face;
    std::string start;
    {
      std::ifstream in(file, std::ios::binary);
      start.assign(std::istreambuf_iterator<char>(in), {});
    }
    start.resize(1024);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << start;
  }

  static std::string face(const char* name) { return (*dir_ / "fonts" / name).string(); }

  static testing_support::TempDir* dir_;
  text::Fonts fonts_;
};

testing_support::TempDir* FontChoiceTest::dir_ = nullptr;

constexpr std::string_view kCaption = "Configure Game";

bool samePixels(const PixelBuffer& a, const PixelBuffer& b) {
  if (a.w() != b.w() || a.h() != b.h()) return false;
  for (int y = 0; y < a.h(); ++y)
    for (int x = 0; x < a.w(); ++x)
      if (a.row(y)[x] != b.row(y)[x]) return false;
  return true;
}

TEST_F(FontChoiceTest, ABrokenFaceIsPassedOverForFontconfigsNext) {
  constexpr std::string_view serifOnly[] = {"serif"};
  struct Case {
    const char* what;
    std::string_view family;
    os::FontFallbacks fallbacks;
    int weight;
    const char* broken;    // fontconfig's first answer
    const char* lettered;  // what the caption is drawn with instead
  };
  const Case cases[] = {
      {"the next fallback family", "Sylfaen", os::kSerifFallbacks, 400, "DejaVuSerif.ttf",
       "LiberationSerif-Regular.ttf"},
      {"the same family's next face in fontconfig's order", "Liberation Sans",
       os::kSansSerifFallbacks, 400, "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
      {"the generic family's next face", "Sylfaen", serifOnly, 400, "DejaVuSerif.ttf",
       "LiberationSerif-Regular.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    os::FontCandidates candidates(c.family, c.fallbacks, c.weight);
    const std::optional<os::FontMatch> first = candidates.next();
    ASSERT_TRUE(first);
    ASSERT_EQ(fs::path(first->file).filename(), c.broken)
        << "the set-up names the broken face first";
    ASSERT_THROW(fonts_.open(first->file, 12, 96), forms::Failure) << "FreeType takes the copy";
    const text::Font font = text::openFace(fonts_, c.family, c.fallbacks, c.weight, 12, 96);
    const text::Font expected = fonts_.open(face(c.lettered), 12, 96);
    EXPECT_TRUE(samePixels(font.draw(kCaption, {0, 0, 0}), expected.draw(kCaption, {0, 0, 0})))
        << "not lettered with " << c.lettered;
  }
}

// Only with no face left does the lettering fail, as where there is none.
TEST_F(FontChoiceTest, WithNoFaceLeftOpeningFails) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {face("DejaVuSerif.ttf")},
      {face("DejaVuSerif.ttf"), "/nonexistent/font.ttf", face("LiberationSans-Regular.ttf")},
  };
  for (const auto& files : cases) {
    SCOPED_TRACE(std::to_string(files.size()) + " faces");
    std::size_t at = 0;
    auto next = [&]() -> std::optional<os::FontMatch> {
      if (at == files.size()) return std::nullopt;
      return os::FontMatch{files[at++], "Sylfaen"};
    };
    EXPECT_THROW(text::openFirstUsable(fonts_, next, "Sylfaen", 12, 96), forms::Failure);
    EXPECT_EQ(at, files.size()) << "each face tried";
  }
}

}  // namespace
