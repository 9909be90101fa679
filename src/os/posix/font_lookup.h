#pragma once

#include <span>
#include <string>
#include <string_view>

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

// Asks fontconfig for `family`; when it answers with another family, asks
// for each of the `fallbacks` in turn, taking the first that fontconfig has
// (the generic last one whatever it answers), so that a missing face is
// replaced by one of the same kind, not by the system's default.
FontMatch findFont(std::string_view family, FontFallbacks fallbacks, int weight = 400);

}  // namespace os
