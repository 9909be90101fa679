// fontconfig's answers kept between starts: read back only under the same
// stamp and while the font is there; a file that cannot be read or written
// only means fontconfig is asked.
#include "os/posix/font_answers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace {

using os::FontAnswers;

class FontAnswersTest : public testing::Test {
 protected:
  std::string kept() const { return (dir_ / "cache" / "dvremar-launcher" / "answers").string(); }

  testing_support::TempDir dir_;
  const std::string font_ = dir_.write("Face.ttf").string();
  const FontAnswers::Question question_{"Times New Roman", "DejaVu Serif,serif", 700};
  const os::FontMatch answer_{font_, "DejaVu Serif"};
};

TEST_F(FontAnswersTest, AnAnswerIsReadBackAtTheNextStart) {
  FontAnswers(kept(), "stamp").add(question_, answer_);
  const auto found = FontAnswers(kept(), "stamp").find(question_);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->file, font_);
  EXPECT_EQ(found->family, "DejaVu Serif");
  EXPECT_FALSE(FontAnswers(kept(), "stamp").find({"Times New Roman", "serif", 700}))
      << "another question got the answer";
}

TEST_F(FontAnswersTest, ANewStampOrAFontGoneAsksAnew) {
  FontAnswers(kept(), "stamp").add(question_, answer_);
  EXPECT_FALSE(FontAnswers(kept(), "fonts installed since").find(question_));
  std::filesystem::remove(font_);
  EXPECT_FALSE(FontAnswers(kept(), "stamp").find(question_));
}

TEST_F(FontAnswersTest, AFileOfAnotherKindIsNotTakenAndIsReplaced) {
  for (const char* content : {"", "dvremar-launcher font answers 1\nstamp\nno tabs here\n",
                              "something else entirely\nstamp\n"}) {
    std::filesystem::create_directories(std::filesystem::path(kept()).parent_path());
    std::ofstream(kept()) << content;
    FontAnswers answers(kept(), "stamp");
    EXPECT_FALSE(answers.find(question_)) << content;
    answers.add(question_, answer_);
    EXPECT_TRUE(FontAnswers(kept(), "stamp").find(question_)) << content;
  }
}

TEST_F(FontAnswersTest, WithNowhereToKeepThemTheAnswersStillServeThisStart) {
  const std::string nowhere = dir_.write("a-file").string() + "/answers";
  FontAnswers answers(nowhere, "stamp");
  answers.add(question_, answer_);
  EXPECT_TRUE(answers.find(question_));
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
