#pragma once

#include <string_view>
#include <vector>

namespace text {

// The code points of UTF-8 text. A byte that starts no valid sequence (a
// stray continuation, an overlong form, a surrogate, past U+10FFFF, cut
// short) stands for U+FFFD, and decoding goes on after it.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace text
