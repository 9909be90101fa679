#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace os {

struct FontMatch {
  std::string file;
  std::string family;
};

// Faces in place of a missing one, best first; the last is a generic family.
using FontFallbacks = std::span<const std::string_view>;

// A missing serif face is replaced by a serif one players' systems have
// before fontconfig's own "serif", which some configurations answer with a
// monospaced face (Debian testing's, with only Liberation fonts installed).
// DejaVu first: the build machine's "serif", as the pictures show it.
inline constexpr std::string_view kSerifFallbacks[] = {"DejaVu Serif", "Liberation Serif", "serif"};
inline constexpr std::string_view kSansSerifFallbacks[] = {"sans-serif"};

// The faces fontconfig has for `family`, best first, asked for one at a
// time: a face that turns out unusable (a file overwritten since
// fontconfig's cache named it) is passed over for the next. First the
// family's own faces, then each of the `fallbacks`' in turn, then whatever
// the generic last one sorts first; for each name fontconfig's match, then
// the rest of its sorted list, which only a refused face makes it build.
// So a missing face is replaced by one of the same kind, not by the
// system's default.
//
// Threads: any; each its own FontCandidates.
class FontCandidates {
 public:
  FontCandidates(std::string_view family, FontFallbacks fallbacks, int weight = 400);

  // The next face, none named before; nullopt once fontconfig has no more.
  std::optional<FontMatch> next();

 private:
  bool generic(std::size_t name) const;

  std::vector<std::string> names_;  // the family, if any, then the fallbacks
  bool fallbacks_ = false;
  int weight_;
  std::size_t name_ = 0;  // the name asked about
  bool matched_ = false;  // its match given, its sorted list next
  bool sorted_ = false;   // its sorted list asked for
  std::vector<FontMatch> rest_;
  std::size_t restAt_ = 0;
  std::unordered_set<std::string> named_;
};

// The first of FontCandidates' faces. Throws Failure where there is none.
FontMatch findFont(std::string_view family, FontFallbacks fallbacks, int weight = 400);

}  // namespace os
