/*
 * Turns UTF-8 bytes into code points in one pass: leadOf classifies a byte, and decodeUtf8 gathers
 * its continuations, checks the result and moves on.
 */
#include "text/utf8.h"

namespace text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Lead {
  int continuations;
  char32_t bits, least;  // the lead byte's payload, the smallest value allowed
};

// What a lead byte announces; continuations < 0 where it is none.
Lead leadOf(unsigned char byte) {
  if (byte < 0x80) return {0, byte, 0};
  if ((byte & 0xE0) == 0xC0) return {1, char32_t(byte & 0x1F), 0x80};
  if ((byte & 0xF0) == 0xE0) return {2, char32_t(byte & 0x0F), 0x800};
  if ((byte & 0xF8) == 0xF0) return {3, char32_t(byte & 0x07), 0x10000};
  return {-1, 0, 0};
}

}  // namespace

std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  // Enough for any input, as each code point uses up at least one byte.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const Lead lead = leadOf(static_cast<unsigned char>(text[i]));
    char32_t value = lead.bits;
    // The last continuation must lie inside the text, so the loop below never reads past its end.
    bool valid = lead.continuations >= 0 && i + lead.continuations < text.size();
    for (int k = 1; valid && k <= lead.continuations; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      value = value << 6 | (next & 0x3F);
    }
    // C0 80 gives 0, below its least of 0x80, and is refused as overlong.
    valid = valid && value >= lead.least && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    out.push_back(valid ? value : kReplacement);
    // A failure skips one byte only: C3 41 gives U+FFFD, then 'A'.
    i += valid ? 1 + lead.continuations : 1;
  }
  return out;
}

}  // namespace text
