#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "os/posix/font_lookup.h"

namespace os {

// The fonts fontconfig named at earlier starts, kept in the player's cache
// folder: fontconfig's own start (its configuration parsed, its caches read:
// some 10 ms) is the longest part of the way to the window's first frame, and
// its answers change only with its configuration, its caches or the fonts
// installed. So each answer is kept with a stamp of all of those (their
// folders' and files' times, and the settings fontconfig reads from the
// environment), and counts only while the stamp is the same and the font file
// is still there.
//
// Threads: any; the caller serialises (findFont does).
class FontAnswers {
 public:
  struct Question {
    std::string family;
    std::string fallbacks;  // joined by commas
    int weight = 400;
    auto operator<=>(const Question&) const = default;
  };

  // The answers kept at `path` under `stamp`; none where the file is missing,
  // unreadable, of another stamp or not of this format.
  FontAnswers(std::string path, std::string stamp);

  std::optional<FontMatch> find(const Question& question) const;
  // Adds the answer and keeps the file up to date (replaced whole, so that a
  // launcher starting meanwhile reads either file, never half of one). A
  // file that cannot be written only means fontconfig is asked next time.
  void add(const Question& question, const FontMatch& answer);

 private:
  void save() const;

  std::string path_;
  std::string stamp_;
  std::map<Question, FontMatch> answers_;
};

// What fontconfig's answers depend on, as a line of text.
std::string fontconfigStamp();

// Where the answers are kept: $XDG_CACHE_HOME/dvremar-launcher/font-answers,
// or ~/.cache/...; empty where there is no such folder to be had.
std::string fontAnswersPath();

}  // namespace os
